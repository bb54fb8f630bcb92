// The fit of an axis that the window's charts and the web pages share: the
// range widened for whole markers, and ticks at round steps with the
// decimals their labels need.

#include "AxisFit.h"
#include "FormatPercent.h"

#include <gtest/gtest.h>

#include <ostream>

namespace gapeaks {
namespace {

struct RangeCase
{
    double lo, hi, marginBefore, marginAfter, length;
    double expectedLo, expectedHi;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.lo << ".." << c.hi << " with margins " << c.marginBefore << ", " << c.marginAfter
        << " of " << c.length << " px";
}

class WidenedRangeTable : public testing::TestWithParam<RangeCase>
{
};

TEST_P(WidenedRangeTable, LeavesTheMarginsInPixels)
{
    const RangeCase& c = GetParam();
    const AxisRange range = WidenedRange(c.lo, c.hi, c.marginBefore, c.marginAfter, c.length);
    EXPECT_DOUBLE_EQ(range.lo, c.expectedLo);
    EXPECT_DOUBLE_EQ(range.hi, c.expectedHi);
}

INSTANTIATE_TEST_SUITE_P(Cases, WidenedRangeTable,
                         testing::Values(
                             // 100 free pixels for a span of 1: each pixel is 0.01.
                             RangeCase{0, 1, 5, 5, 110, -0.05, 1.05},
                             // Unequal margins widen each side by its own.
                             RangeCase{0, 1, 10, 0, 110, -0.1, 1},
                             // No margins, no change.
                             RangeCase{0.25, 0.75, 0, 0, 300, 0.25, 0.75},
                             // A single value gets a range of 2 around it before the margins.
                             RangeCase{0.5, 0.5, 0, 0, 100, -0.5, 1.5},
                             RangeCase{3, 3, 10, 10, 220, 1.9, 4.1},
                             // An axis too short for its margins keeps the bare range.
                             RangeCase{0, 1, 5, 5, 10, 0, 1}, RangeCase{0, 1, 5, 5, 0, 0, 1}));

struct TicksCase
{
    double range, length, minSpacing, minInterval;
    double interval;
    int decimals;
};

void PrintTo(const TicksCase& c, std::ostream* os)
{
    *os << "range " << c.range << " over " << c.length << " px, ticks " << c.minSpacing
        << " px apart, at least " << c.minInterval;
}

class RoundTicksTable : public testing::TestWithParam<TicksCase>
{
};

TEST_P(RoundTicksTable, TakesTheSmallestRoundStepThatKeepsTheSpacing)
{
    const TicksCase& c = GetParam();
    const auto ticks = RoundTicks(c.range, c.length, c.minSpacing, c.minInterval);
    ASSERT_TRUE(ticks.has_value());
    EXPECT_DOUBLE_EQ(ticks->interval, c.interval);
    EXPECT_EQ(ticks->decimals, c.decimals);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTicksTable,
                         testing::Values(
                             // The window's x axis: about 1.02 over 516 px, ticks 45 px apart.
                             TicksCase{1.02, 516, 45, 0, 0.1, 1},
                             // Its y axis: about 1.1 over 112 px, ticks 22 px apart.
                             TicksCase{1.1, 112, 22, 0, 0.5, 1},
                             // Exactly on a round step, and just past one.
                             TicksCase{1, 100, 20, 0, 0.2, 1}, TicksCase{1, 100, 21, 0, 0.5, 1},
                             TicksCase{1, 100, 51, 0, 1, 0},
                             // Large ranges need no decimals; small ones need more.
                             TicksCase{100000, 600, 60, 0, 10000, 0},
                             TicksCase{0.003, 300, 60, 0, 0.001, 3},
                             // A floor on the step wins over a finer one.
                             TicksCase{10, 1000, 10, 1, 1, 0}));

TEST(RoundTicks, NoneWithoutLengthOrRange)
{
    EXPECT_FALSE(RoundTicks(1, 0, 45).has_value());
    EXPECT_FALSE(RoundTicks(0, 100, 45).has_value());
    EXPECT_FALSE(RoundTicks(-1, 100, 45).has_value());
}

TEST(FormatPercent, TwoDecimalsRoundedAsPrintfRoundsThem)
{
    EXPECT_EQ(FormatPercent(5630, 10000), "56.30 %");
    EXPECT_EQ(FormatPercent(0, 7), "0.00 %");
    EXPECT_EQ(FormatPercent(7, 7), "100.00 %");
    EXPECT_EQ(FormatPercent(1, 3), "33.33 %");
    // 0.125 is a binary tie: to even, where rounding half up would give 0.13.
    EXPECT_EQ(FormatPercent(1, 800), "0.12 %");
    EXPECT_EQ(FormatPercent(3, 800), "0.38 %");
}

} // namespace
} // namespace gapeaks
