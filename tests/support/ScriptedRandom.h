#pragma once

#include "RandomSource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gapeaks::test_support {

// Answers draws from a script of (n, result) pairs and fails the test when the
// search asks for a different n or for more draws than scripted, so a test
// pins the order of the draws as well as their results.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::vector<std::pair<std::int32_t, std::int32_t>> script)
        : script_(std::move(script))
    {
    }

    std::int32_t RandomInt(std::int32_t n) override
    {
        if (taken_ >= script_.size()) {
            ADD_FAILURE() << "unscripted draw " << taken_ + 1 << " of RandomInt(" << n << ")";
            return 0;
        }
        const auto [expectedN, result] = script_[taken_++];
        EXPECT_EQ(n, expectedN) << "draw " << taken_;
        return result;
    }

    std::size_t Taken() const { return taken_; }
    bool Finished() const { return taken_ == script_.size(); }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> script_;
    std::size_t taken_ = 0;
};

// Passes draws through to another source and counts them.
class CountingRandom final : public RandomSource
{
public:
    explicit CountingRandom(RandomSource& inner) : inner_(inner) {}

    std::int32_t RandomInt(std::int32_t n) override
    {
        ++count;
        last = inner_.RandomInt(n);
        return last;
    }

    std::int64_t count = 0;
    std::int32_t last = 0;

private:
    RandomSource& inner_;
};

} // namespace gapeaks::test_support
