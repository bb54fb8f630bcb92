#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gapeaks {
namespace {

using test_support::CountingRandom;

// The window's 50 positions.
std::vector<int> Ranks(const Ranking& ranking)
{
    return {ranking.begin(), ranking.begin() + PopulationSize};
}

// The ranking of a population put in place by hand.
std::vector<int> RankingOf(const ChromosomeTable& population)
{
    GeneticSearch search;
    search.SetPopulation(population);
    search.RankPopulation();
    return Ranks(search.RankList());
}

TEST(RankPopulation, IdenticalChromosomesRankHighestNumberFirst)
{
    ChromosomeTable population{};
    std::fill(population.begin(), population.end(), Chromosome{77});
    std::vector<int> expected;
    for (int k = PopulationSize; k >= 1; --k) {
        expected.push_back(k);
    }
    EXPECT_EQ(RankingOf(population), expected);
}

TEST(RankPopulation, TiesGoToTheHigherRowAndFitnessOneLeads)
{
    ChromosomeTable population{}; // all rows zero: fitness 0
    population[7] = 26;
    population[31] = 26;
    population[12] = 128;
    population[40] = 128;
    population[3] = 77;
    // 179 scores exactly as 77 does: a tie between two values, not one.
    population[2] = 179;
    const std::vector<int> ranks = RankingOf(population);
    const std::vector<int> leading(ranks.begin(), ranks.begin() + 7);
    EXPECT_EQ(leading, (std::vector<int>{40, 12, 3, 2, 31, 7, 50}));
    EXPECT_EQ(ranks.back(), 1); // then the zeros, highest number first
}

TEST(RankPopulation, DistinctScoresFallStrictly)
{
    // The values 1 to 50 straddle the first peak at 25.6 without meeting a
    // mirror image, so their fifty scores are distinct; 7 is prime to 50, so
    // the rows hold them shuffled.
    ChromosomeTable population{};
    for (int k = 1; k <= PopulationSize; ++k) {
        population[k] = static_cast<Chromosome>((k * 7) % PopulationSize + 1);
    }
    GeneticSearch search;
    search.SetPopulation(population);
    search.RankPopulation();
    for (int r = 2; r <= PopulationSize; ++r) {
        EXPECT_GT(Fitness(search.Decode(search.RankList()[r - 1])),
                  Fitness(search.Decode(search.RankList()[r])))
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
            ChromosomeTable population{};
            for (Chromosome& row : population) {
                row = static_cast<Chromosome>(random.RandomInt(spread) * (256 / spread));
            }
            GeneticSearch search;
            search.SetPopulation(population);
            search.RankPopulation();
            LiteralSearch literal;
            literal.SetPopulation(population);
            literal.RankPopulation();
            ASSERT_EQ(search.RankList(), literal.RankList()) << "spread " << spread;

            std::vector<int> sorted = Ranks(search.RankList());
            std::sort(sorted.begin(), sorted.end());
            for (int k = 1; k <= PopulationSize; ++k) {
                ASSERT_EQ(sorted[static_cast<std::size_t>(k - 1)], k);
            }

            search.RankPopulation();
            ASSERT_EQ(search.RankList(), literal.RankList()) << "ranking twice changed it";
        }
    }
}

TEST(InitPopulation, DrawsPopulationThenOffspringInOrder)
{
    LinearCongruential source(4242);
    CountingRandom counting(source);
    GeneticSearch search;
    LinearCongruential steps(1);
    search.InitPopulation(steps);
    search.NextGeneration(steps);
    const Ranking ranking = search.RankList();

    search.InitPopulation(counting);
    EXPECT_EQ(counting.count, 800);
    EXPECT_EQ(search.RankList(), ranking);
    EXPECT_EQ(search.Generation(), 1);

    LinearCongruential replay(4242);
    for (const ChromosomeTable* table : {&search.Population(), &search.Offspring()}) {
        for (int k = 1; k <= PopulationSize; ++k) {
            for (int g = 1; g <= GeneCount; ++g) {
                ASSERT_EQ(GeneOf((*table)[k], g), replay.RandomInt(2)) << k << "," << g;
            }
        }
    }
}

} // namespace
} // namespace gapeaks
