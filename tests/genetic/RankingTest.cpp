#include "EncodedRow.h"
#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "ReferenceSearch.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gapeaks {
namespace {

using testing::CountingRandom;
using testing::Encoded;

std::vector<int> Ranks(const GeneticSearch& search)
{
    return {search.RankList.begin(), search.RankList.end()};
}

TEST(RankPopulation, IdenticalChromosomesRankHighestNumberFirst)
{
    GeneticSearch search;
    for (Chromosome& row : search.Population) {
        row = Encoded(77);
    }
    search.RankPopulation();
    std::vector<int> expected;
    for (int k = PopulationSize; k >= 1; --k) {
        expected.push_back(k);
    }
    EXPECT_EQ(Ranks(search), expected);
}

TEST(RankPopulation, TiesGoToTheHigherRowAndFitnessOneLeads)
{
    GeneticSearch search; // all rows zero: fitness 0
    search.Population[7] = Encoded(26);
    search.Population[31] = Encoded(26);
    search.Population[12] = Encoded(128);
    search.Population[40] = Encoded(128);
    search.Population[3] = Encoded(77);
    search.RankPopulation();
    EXPECT_EQ(search.RankList[1], 40);
    EXPECT_EQ(search.RankList[2], 12);
    EXPECT_EQ(search.RankList[3], 3);
    EXPECT_EQ(search.RankList[4], 31);
    EXPECT_EQ(search.RankList[5], 7);
    EXPECT_EQ(search.RankList[6], 50); // then the zeros, highest number first
    EXPECT_EQ(search.RankList[50], 1);
}

TEST(RankPopulation, DistinctScoresFallStrictly)
{
    // The values 1 to 50 straddle the first peak at 25.6 without meeting a
    // mirror image, so their fifty scores are distinct; 7 is prime to 50, so
    // the rows hold them shuffled.
    GeneticSearch search;
    for (int k = 1; k <= PopulationSize; ++k) {
        search.Population[k] = Encoded((k * 7) % PopulationSize + 1);
    }
    search.RankPopulation();
    for (int r = 2; r <= PopulationSize; ++r) {
        EXPECT_GT(Fitness(search.Decode(search.RankList[r - 1])),
                  Fitness(search.Decode(search.RankList[r])))
            << "position " << r;
    }
}

TEST(RankPopulation, AgreesWithMinimumSelectionOnRandomPopulations)
{
    // Narrow value ranges make many exact ties; the full range makes the
    // mirrored pairs (77 and 179, ...) meet.
    LinearCongruential random(20261215);
    for (int spread : {2, 3, 5, 16, 256}) {
        for (int trial = 0; trial < 200; ++trial) {
            GeneticSearch search;
            for (Chromosome& row : search.Population) {
                row = Encoded(random.RandomInt(spread) * (256 / spread));
            }
            GeneticSearch reference = search;
            search.RankPopulation();
            testing::ReferenceRankPopulation(reference);
            ASSERT_EQ(Ranks(search), Ranks(reference)) << "spread " << spread;

            std::vector<int> sorted = Ranks(search);
            std::sort(sorted.begin(), sorted.end());
            for (int k = 1; k <= PopulationSize; ++k) {
                ASSERT_EQ(sorted[static_cast<std::size_t>(k - 1)], k);
            }

            search.RankPopulation();
            ASSERT_EQ(Ranks(search), Ranks(reference)) << "ranking twice changed it";
        }
    }
}

TEST(InitPopulation, DrawsPopulationThenOffspringInOrder)
{
    LinearCongruential source(4242);
    CountingRandom counting(source);
    GeneticSearch search;
    search.RankList[5] = 9;
    search.Generation = 17;
    search.InitPopulation(counting);
    EXPECT_EQ(counting.count, 800);
    EXPECT_EQ(search.RankList[5], 9);
    EXPECT_EQ(search.Generation, 17);

    LinearCongruential replay(4242);
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            ASSERT_EQ(search.Population[k][g], replay.RandomInt(2)) << k << "," << g;
        }
    }
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            ASSERT_EQ(search.Offspring[k][g], replay.RandomInt(2)) << k << "," << g;
        }
    }
}

} // namespace
} // namespace gapeaks
