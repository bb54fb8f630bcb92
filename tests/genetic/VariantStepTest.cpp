// Every variant of the search against the literal one, table by table after
// every step, and its draws against the rules as written.
#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "ScriptedRandom.h"
#include "SearchRun.h"
#include "Variants.h"

#include <gtest/gtest.h>

namespace gapeaks {
namespace {

using test_support::Variant;

class EveryVariant : public testing::TestWithParam<Variant>
{
};

TEST_P(EveryVariant, StepsAsTheLiteralSearchDrawForDraw)
{
    const SearchShape& shape = GetParam().shape;
    for (const std::uint32_t seed : {0u, 12345u, 86'399'999u, 4'294'967'295u}) {
        GeneticSearch fast(shape);
        LiteralSearch literal(shape);
        LinearCongruential fastRandom(seed);
        LinearCongruential literalRandom(seed);
        fast.InitPopulation(fastRandom);
        literal.InitPopulation(literalRandom);
        for (int step = 1; step <= 40; ++step) {
            fast.NextGeneration(fastRandom);
            literal.NextGeneration(literalRandom);
            ASSERT_EQ(fast.Population(), literal.Population()) << seed << ", step " << step;
            ASSERT_EQ(fast.RankList(), literal.RankList()) << seed << ", step " << step;
            ASSERT_EQ(fastRandom.State(), literalRandom.State()) << seed << ", step " << step;
        }
    }
}

TEST_P(EveryVariant, RecordsTheMeanOverItsRows)
{
    const SearchShape& shape = GetParam().shape;
    SearchRun run(7, shape);
    run.Step();
    double sum = 0;
    for (int k = 1; k <= shape.populationSize; ++k) {
        sum += GridFitness()[run.Search().Population()[k]];
    }
    EXPECT_EQ(run.Record().meanFitness, sum / shape.populationSize);
    EXPECT_EQ(run.Search().PopulationRows().size(), static_cast<std::size_t>(shape.populationSize));
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryVariant, testing::ValuesIn(test_support::Variants),
                         [](const auto& test) { return test.param.name; });

TEST(VariantStep, TakesItsDrawsInTheWindowsOrder)
{
    // Five rows, two elites, parents from the leading three, three mutation
    // chances: matings at rows 3 and 5, the last filling row 5 alone, and
    // the third chance firing on 1, as the first does.
    ChromosomeTable population{};
    const Chromosome values[] = {3, 128, 8, 0, 64};
    for (int k = 1; k <= 5; ++k) {
        population[k] = values[k - 1];
    }
    GeneticSearch search({.populationSize = 5, .parents = 3, .elites = 2, .mutations = 3});
    search.SetPopulation(population);
    // Ranked by fitness: 128, 64, 8, 3, 0.
    test_support::ScriptedRandom random({
        {3, 0},
        {3, 2},
        {8, 3}, // row 3: a = 1 (128), b = 3 (8), j = 4
        {2, 1},
        {8, 0}, // chance 1 fires on 1: gene 1
        {2, 1}, // chance 2 fires on 0: it does not
        {2, 1},
        {8, 7}, // chance 3 fires on 1: gene 8
        {3, 1},
        {3, 2},
        {8, 0}, // row 5 alone: a = 2 (64), b = 3 (8), j = 1
        {2, 0}, // chance 1 does not fire
        {2, 0},
        {8, 2}, // chance 2 fires: gene 3
        {2, 0}, // chance 3 does not fire
    });
    search.NextGeneration(random);
    EXPECT_TRUE(random.Finished());
    // Rows 1 and 2 are the elites. Row 3 takes genes 1 to 3 of 128 and 4 to
    // 8 of 8, which is 8, then genes 1 and 8 flip: 137; row 4 the reverse,
    // 128. Row 5 is all of 8, then gene 3 flips: 12.
    const Chromosome expected[] = {128, 64, 137, 128, 12};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(search.Population()[k], expected[k - 1]) << "row " << k;
    }
}

} // namespace
} // namespace gapeaks
