#include "Fitness.h"
#include "GeneticSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <vector>

namespace gapeaks {
namespace {

Chromosome WithGenes(std::initializer_list<int> genesSet)
{
    unsigned value = 0;
    for (int g : genesSet) {
        value |= 1u << (g - 1);
    }
    return static_cast<Chromosome>(value);
}

struct DecodeCase
{
    const char* name;
    Chromosome row;
    double x;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeTest, ReadsGeneOneAsTheLeastSignificantBit)
{
    // Decode reads the row it is asked for and nothing else.
    ChromosomeTable population{};
    population[37] = GetParam().row;
    GeneticSearch search;
    search.SetPopulation(population);
    EXPECT_EQ(search.Decode(37), GetParam().x);
    EXPECT_EQ(search.Decode(36), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeTest,
    ::testing::Values(DecodeCase{"EightZeros", Chromosome{}, 0.0},
                      DecodeCase{"EightOnes", WithGenes({1, 2, 3, 4, 5, 6, 7, 8}), 255.0 / 256},
                      DecodeCase{"GeneOneAlone", WithGenes({1}), 1.0 / 256},
                      DecodeCase{"GeneEightAlone", WithGenes({8}), 0.5},
                      DecodeCase{"SecondPlaceLow", WithGenes({1, 3, 4, 7}), 77.0 / 256},
                      DecodeCase{"SecondPlaceHigh", WithGenes({1, 2, 5, 6, 8}), 179.0 / 256},
                      DecodeCase{"ThirdPlaceLow", WithGenes({2, 4, 5}), 26.0 / 256},
                      DecodeCase{"ThirdPlaceHigh", WithGenes({2, 3, 6, 7, 8}), 230.0 / 256}),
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

TEST(GridFitness, HoldsTheBitsOfFitness)
{
    const auto& table = GridFitness();
    for (int v = 0; v < 256; ++v) {
        ASSERT_EQ(Bits(table[static_cast<std::size_t>(v)]), Bits(Fitness(v / 256.0))) << v;
    }
}

} // namespace
} // namespace gapeaks
