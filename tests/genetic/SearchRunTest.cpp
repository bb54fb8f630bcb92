#include "SearchRun.h"
#include "Fitness.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace gapeaks {
namespace {

// A run is the literal search from the same seed, table for table and draw
// for draw, and its records say what the tables hold.
TEST(SearchRun, IsTheSeededSearchStepByStep)
{
    for (const std::uint32_t seed : {0u, 135u, 4294967295u}) {
        SearchRun run(seed);
        LinearCongruential random(seed);
        LiteralSearch literal;
        literal.InitPopulation(random);
        literal.RankPopulation();
        for (std::int32_t g = 0; g <= 200; ++g) {
            if (g > 0) {
                run.Step();
                literal.NextGeneration(random);
            }
            ASSERT_EQ(run.Search().Population(), literal.Population()) << seed << ", " << g;
            ASSERT_EQ(run.Search().RankList(), literal.RankList()) << seed << ", " << g;
            ASSERT_EQ(run.RandomState(), random.State()) << seed << ", " << g;

            const GenerationRecord record = run.Record();
            const double bestX = literal.Decode(literal.rankList[1]);
            double sum = 0;
            for (int k = 1; k <= PopulationSize; ++k) {
                sum += Fitness(literal.Decode(k));
            }
            ASSERT_EQ(record.generation, g);
            ASSERT_EQ(record.best, run.Best());
            ASSERT_EQ(record.bestX, bestX);
            ASSERT_EQ(record.bestFitness, Fitness(bestX));
            ASSERT_EQ(record.bestFitness, run.BestFitness());
            ASSERT_EQ(record.meanFitness, sum / PopulationSize);
        }
        EXPECT_EQ(run.Seed(), seed);
    }
}

// What the census relies on to stop a run at fitness 1: the best never gets
// worse, so once there a run stays there, over every seed tried.
TEST(SearchRun, BestNeverGetsWorse)
{
    int reached = 0;
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        SearchRun run(seed * 2654435761u);
        double best = run.BestFitness();
        for (int g = 1; g <= 100; ++g) {
            run.Step();
            ASSERT_GE(run.BestFitness(), best) << "seed " << run.Seed() << ", generation " << g;
            best = run.BestFitness();
        }
        reached += best == 1.0 ? 1 : 0;
    }
    // Both kinds of run are among them: those at fitness 1 and the others.
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 2000);
}

} // namespace
} // namespace gapeaks
