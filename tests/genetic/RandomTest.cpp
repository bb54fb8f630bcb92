#include "LinearCongruential.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace gapeaks {
namespace {

TEST(LinearCongruential, FollowsTheRecurrenceByHand)
{
    // state' = state * 134775813 + 1 mod 2^32; result = (state' * n) >> 32.
    // 12345 * 134775813 + 1 = 1663807411486 = 387 * 2^32 + 1655067934.
    LinearCongruential random(12345);
    EXPECT_EQ(random.RandomInt(2), 0); // 1655067934 * 2 < 2^32
    EXPECT_EQ(random.State(), 1655067934u);
    EXPECT_EQ(random.RandomInt(2), 0);  // state 1242767767
    EXPECT_EQ(random.RandomInt(25), 1); // state 342459380
    EXPECT_EQ(random.RandomInt(25), 13);
    EXPECT_EQ(random.RandomInt(8), 5);
    EXPECT_EQ(random.RandomInt(100), 34);
    EXPECT_EQ(random.RandomInt(1000), 439);
    EXPECT_EQ(random.RandomInt(2147483647), 170327624);
    EXPECT_EQ(random.State(), 340655249u);
}

TEST(LinearCongruential, TakesEveryUnsignedSeedAndWraps)
{
    LinearCongruential fromZero(0);
    EXPECT_EQ(fromZero.RandomInt(1000), 0); // state 1
    EXPECT_EQ(fromZero.State(), 1u);

    LinearCongruential fromMax(4294967295u);
    fromMax.RandomInt(2); // -134775813 + 1 mod 2^32
    EXPECT_EQ(fromMax.State(), 4294967296u - 134775812u);
}

TEST(LinearCongruential, ScalesTheExtremeStatesToTheEndsOfTheRange)
{
    // The seeds whose next state is 2^32 - 1 and 0: the first must give
    // n - 1, never n, whatever n; the second 0. A draw by remainder, or
    // from the state before the step, would give something else.
    for (const std::int32_t n : {1, 2, 8, 25, 1000, 2147483647}) {
        LinearCongruential top(0x4d60ae66u);
        EXPECT_EQ(top.RandomInt(n), n - 1) << n;
        EXPECT_EQ(top.State(), 0xffffffffu);
        LinearCongruential bottom(0x26b05733u);
        EXPECT_EQ(bottom.RandomInt(n), 0) << n;
        EXPECT_EQ(bottom.State(), 0u);
    }
}

TEST(LinearCongruential, ReseedingRestartsTheSequence)
{
    LinearCongruential first(86399999);
    LinearCongruential second(7);
    second.Seed(86399999);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(first.RandomInt(25), second.RandomInt(25));
    }
}

TEST(LinearCongruential, MatchesTheRecurrenceAcrossItsBlocks)
{
    // Draw after draw, well past the states computed ahead at a time, with
    // draws of every size and a reseed in the middle.
    std::uint32_t state = 99;
    LinearCongruential random(state);
    for (int i = 0; i < 5000; ++i) {
        if (i == 2500) {
            state = 4000000000u;
            random.Seed(state);
            ASSERT_EQ(random.State(), state);
        }
        const auto n = static_cast<std::uint32_t>(1 + (i * 7919) % 2147483647);
        state = state * 134775813u + 1u;
        const auto expected =
            static_cast<std::int32_t>((static_cast<std::uint64_t>(state) * n) >> 32);
        ASSERT_EQ(random.RandomInt(static_cast<std::int32_t>(n)), expected) << "draw " << i;
        ASSERT_EQ(random.State(), state) << "draw " << i;
    }
}

} // namespace
} // namespace gapeaks
