#pragma once

#include "RandomSource.h"

#include <cstdint>

namespace gapeaks {

// The program's one random source: a 32-bit state advanced as
// state * 134775813 + 1 (mod 2^32), scaled to [0, n) by the upper half of the
// 64-bit product of the new state and n. Equal seeds give equal runs.
class LinearCongruential final : public RandomSource
{
public:
    explicit LinearCongruential(std::uint32_t seed = 0) : state_(seed) {}

    void Seed(std::uint32_t seed) { state_ = seed; }
    std::uint32_t State() const { return state_; }

    std::int32_t RandomInt(std::int32_t n) override
    {
        state_ = state_ * 134775813u + 1u;
        return static_cast<std::int32_t>(
            (static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t state_;
};

// The time of day in UTC as milliseconds since midnight, 0 to 86399999: the
// seed of a run that was not given one, so runs started at different times
// draw differently.
std::uint32_t MillisecondsSinceMidnightUtc();

} // namespace gapeaks
