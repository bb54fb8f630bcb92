#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gapeaks::test_support {

// The reservations the search takes its draws through, for a source that
// draws one at a time: each draw goes to source.RandomInt(n) as it comes.
template <class Source> class OneByOneDraws
{
public:
    explicit OneByOneDraws(Source& source) : source_(source) {}

    std::int32_t Int(std::int32_t n) { return source_.RandomInt(n); }
    std::int32_t IntIf(bool take, std::int32_t n) { return take ? source_.RandomInt(n) : 0; }

private:
    Source& source_;
};

// Answers draws from a script of (n, result) pairs and fails the test when the
// search asks for a different n or for more draws than scripted, so a test
// pins the order of the draws as well as their results.
class ScriptedRandom
{
public:
    explicit ScriptedRandom(std::vector<std::pair<std::int32_t, std::int32_t>> script)
        : script_(std::move(script))
    {
    }

    std::int32_t RandomInt(std::int32_t n)
    {
        if (taken_ >= script_.size()) {
            ADD_FAILURE() << "unscripted draw " << taken_ + 1 << " of RandomInt(" << n << ")";
            return 0;
        }
        const auto [expectedN, result] = script_[taken_++];
        EXPECT_EQ(n, expectedN) << "draw " << taken_;
        return result;
    }

    template <std::size_t> OneByOneDraws<ScriptedRandom> Reserve()
    {
        return OneByOneDraws<ScriptedRandom>(*this);
    }

    std::size_t Taken() const { return taken_; }
    bool Finished() const { return taken_ == script_.size(); }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> script_;
    std::size_t taken_ = 0;
};

// Passes draws through to another source and counts them.
template <class Inner> class CountingRandom
{
public:
    explicit CountingRandom(Inner& inner) : inner_(inner) {}

    std::int32_t RandomInt(std::int32_t n)
    {
        ++count;
        last = inner_.RandomInt(n);
        return last;
    }

    template <std::size_t> OneByOneDraws<CountingRandom> Reserve()
    {
        return OneByOneDraws<CountingRandom>(*this);
    }

    std::int64_t count = 0;
    std::int32_t last = 0;

private:
    Inner& inner_;
};

} // namespace gapeaks::test_support
