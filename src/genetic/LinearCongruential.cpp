#include "LinearCongruential.h"

#include "TargetClones.h"

#include <array>

namespace gapeaks::detail {

namespace {

// Multiplier and increment that take a state k + 1 steps ahead at once:
// s[k] = A^(k+1) s + (1 + A + ... + A^k), mod 2^32.
struct Jumps
{
    std::array<std::uint32_t, LcgStates> multiplier;
    std::array<std::uint32_t, LcgStates> increment;
};

constexpr Jumps MakeJumps()
{
    constexpr std::uint32_t a = 134775813u;
    Jumps jumps{};
    std::uint32_t power = 1;
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < LcgStates; ++k) {
        sum += power;
        power *= a;
        jumps.multiplier[k] = power;
        jumps.increment[k] = sum;
    }
    return jumps;
}

constexpr Jumps Ahead = MakeJumps();

} // namespace

// Compiled twice, and the processor picks at load time: with AVX2 eight
// 32-bit products are one instruction, while the x86-64 baseline has to
// assemble four of them from two 64-bit products and shuffles.
GAPEAKS_CLONES_AVX2 void FillLcgStates(std::uint32_t from, std::uint32_t* states)
{
    for (std::size_t k = 0; k < LcgStates; ++k) {
        states[k] = Ahead.multiplier[k] * from + Ahead.increment[k];
    }
}

} // namespace gapeaks::detail
