#pragma once

#include <cstddef>
#include <cstdint>

namespace gapeaks {

// Where the genetic search takes its random draws from. The program uses
// LinearCongruential; tests hand in scripted draws to reach exact matings.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // An integer from 0 to n - 1, for n from 1 to 2^31 - 1.
    virtual std::int32_t RandomInt(std::int32_t n) = 0;

    class Draws;

    // A run of at most `count` draws to be taken through the returned object
    // and through nothing else while it lives. Here it passes each draw on to
    // RandomInt; LinearCongruential has its own, faster kind.
    Draws Reserve(std::size_t count);

protected:
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
};

class RandomSource::Draws
{
public:
    explicit Draws(RandomSource& source) : source_(source) {}

    std::int32_t Int(std::int32_t n) { return source_.RandomInt(n); }

    // A draw taken only when `take` is true; else no draw at all, and 0.
    std::int32_t IntIf(bool take, std::int32_t n) { return take ? source_.RandomInt(n) : 0; }

private:
    RandomSource& source_;
};

inline RandomSource::Draws RandomSource::Reserve(std::size_t)
{
    return Draws(*this);
}

} // namespace gapeaks
