#pragma once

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

protected:
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
};

} // namespace gapeaks
