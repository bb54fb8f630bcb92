#include "Fitness.h"
#include "GeneticSearch.h"
#include "GridScores.h"
#include "Peaks.h"

#if GAPEAKS_EXTENDED_FITNESS
#include "ExtendedFitness.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

// A row given twice, independently: as the genes set, by number, and as the
// byte a reader of the encoding would write down for them.
struct DecodeCase
{
    const char* name;
    std::vector<int> genesSet;
    Chromosome row;
    double x;

    friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeTest, ReadsGeneOneAsTheLeastSignificantBit)
{
    const DecodeCase& c = GetParam();
    for (int g = 1; g <= GeneCount; ++g) {
        const bool set = std::find(c.genesSet.begin(), c.genesSet.end(), g) != c.genesSet.end();
        EXPECT_EQ(GeneOf(c.row, g), set ? 1 : 0) << "gene " << g;
    }
    // Decode reads the row it is asked for and nothing else.
    ChromosomeTable population{};
    population[37] = c.row;
    GeneticSearch search;
    search.SetPopulation(population);
    EXPECT_EQ(search.Decode(37), c.x);
    EXPECT_EQ(search.Decode(36), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeTest,
    ::testing::Values(DecodeCase{"EightZeros", {}, 0b0000'0000, 0.0},
                      DecodeCase{"EightOnes", {1, 2, 3, 4, 5, 6, 7, 8}, 0b1111'1111, 255.0 / 256},
                      DecodeCase{"GeneOneAlone", {1}, 0b0000'0001, 1.0 / 256},
                      DecodeCase{"GeneEightAlone", {8}, 0b1000'0000, 0.5},
                      DecodeCase{"SecondPlaceLow", {1, 3, 4, 7}, 0b0100'1101, 77.0 / 256},
                      DecodeCase{"SecondPlaceHigh", {1, 2, 5, 6, 8}, 0b1011'0011, 179.0 / 256},
                      DecodeCase{"ThirdPlaceLow", {2, 4, 5}, 0b0001'1010, 26.0 / 256},
                      DecodeCase{"ThirdPlaceHigh", {2, 3, 6, 7, 8}, 0b1110'0110, 230.0 / 256}),
    [](const auto& test) { return test.param.name; });

std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

TEST(Fitness, GivesTheExtendedPrecisionBits)
{
    // Computed in double precision throughout, these would differ in the last
    // bits: they pin the extended-precision path and its single rounding.
    EXPECT_EQ(Bits(Fitness(0.0)), 0u);
    EXPECT_EQ(Bits(Fitness(0.5)), Bits(1.0));
    EXPECT_EQ(Bits(Fitness(77.0 / 256)), 0x3feffc4cb54d10e7u);
    EXPECT_EQ(Bits(Fitness(179.0 / 256)), 0x3feffc4cb54d10e7u);
    EXPECT_EQ(Bits(Fitness(230.0 / 256)), 0x3feff1351d506773u);
    EXPECT_EQ(Bits(Fitness(25.0 / 256)), 0x3fefdec00e4d7dfcu);
    EXPECT_EQ(Bits(Fitness(255.0 / 256)), 0x3e6c8b402b6b4dabu);
    EXPECT_EQ(Bits(Fitness(3.0 / 256)), 0x3f03b797cfb4c0f6u);
}

TEST(Fitness, StaysWithinZeroAndOneOnTheGridAndCurve)
{
    // The curve samples k / 256 up to and including x = 1; the sine is
    // negative on half of them.
    for (int k = 0; k <= 256; ++k) {
        const double y = Fitness(k / 256.0);
        EXPECT_GE(y, 0.0) << k;
        EXPECT_LE(y, 1.0) << k;
    }
    EXPECT_LT(Fitness(1.0), 1e-30);
}

TEST(Fitness, RanksTheGridValuesNearestThePeaks)
{
    std::vector<int> values(256);
    std::iota(values.begin(), values.end(), 0);
    std::stable_sort(values.begin(), values.end(),
                     [](int a, int b) { return Fitness(a / 256.0) > Fitness(b / 256.0); });

    EXPECT_EQ(values[0], 128);
    EXPECT_EQ(Fitness(128 / 256.0), 1.0);
    const auto place = [&](int from, int to) {
        std::vector<int> group(values.begin() + from, values.begin() + to);
        std::sort(group.begin(), group.end());
        return group;
    };
    EXPECT_EQ(place(1, 3), (std::vector<int>{77, 179}));
    EXPECT_EQ(place(3, 5), (std::vector<int>{26, 230}));
    EXPECT_EQ(place(5, 7), (std::vector<int>{25, 231}));
    EXPECT_GT(Fitness(77 / 256.0), Fitness(26 / 256.0));
    EXPECT_GT(Fitness(26 / 256.0), Fitness(25 / 256.0));
    EXPECT_GT(Fitness(231 / 256.0), Fitness(values[7] / 256.0));
}

// The table of peaks against the function itself: each peak's values are
// its fifth of [0, 1), the one its name is the centre of, where f rises to
// its highest there and falls to 0 at the fifth's edges; only the optimum's
// peak holds a value at fitness 1.
TEST(Peaks, AreTheFifthsAroundTheMaximaOfTheFunction)
{
    Chromosome next = 0;
    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        const Peak& peak = Peaks[p];
        SCOPED_TRACE(peak.name);
        EXPECT_EQ(peak.first, next);
        EXPECT_EQ(peak.centre, (2.0 * static_cast<double>(p) + 1) / 10);
        EXPECT_EQ(std::to_string(peak.centre).substr(0, 3), peak.name);
        // Off the grid, so from the function itself rather than the scores.
        EXPECT_NEAR(std::pow(std::sin(5 * std::numbers::pi * peak.centre), 6), 1, 1e-12);
        EXPECT_GE(peak.first / 256.0, static_cast<double>(p) / 5);
        EXPECT_LT((peak.first - 1) / 256.0, static_cast<double>(p) / 5);
        EXPECT_LT(peak.last / 256.0, static_cast<double>(p + 1) / 5);
        bool atOne = false;
        for (int v = peak.first; v <= peak.last; ++v) {
            EXPECT_EQ(PeakOf(static_cast<Chromosome>(v)), static_cast<int>(p)) << v;
            atOne = atOne || Fitness(v / 256.0) == 1.0;
        }
        EXPECT_EQ(atOne, p == OptimumPeak);
        next = static_cast<Chromosome>(peak.last + 1);
    }
    EXPECT_EQ(Peaks.back().last, 255);
}

#if GAPEAKS_EXTENDED_FITNESS
TEST(GridScores, AreWhatTheExtendedPrecisionCodeGives)
{
    // The checked-in constants against the code they were made from, where
    // that code gives its reference bits: all 257, the grid and x = 1.
    for (int k = 0; k <= 256; ++k) {
        ASSERT_EQ(Bits(GridScores[static_cast<std::size_t>(k)]), Bits(ExtendedFitness(k / 256.0)))
            << k;
    }
}

TEST(Fitness, OffTheGridIsTheExtendedPrecisionValue)
{
    for (const double x : {0.1, 0.3, 1.0 / 3, 0.99999}) {
        EXPECT_EQ(Bits(Fitness(x)), Bits(ExtendedFitness(x))) << x;
    }
}
#else
TEST(Fitness, OffTheGridHasNoValueHere)
{
    EXPECT_TRUE(std::isnan(Fitness(0.1)));
}
#endif

} // namespace
} // namespace gapeaks
