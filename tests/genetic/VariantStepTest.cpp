// Every variant of the search against the literal one, table by table after
// every step, and its draws against the rules as written.
#include "Diversity.h"
#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "ScriptedRandom.h"
#include "SearchRules.h"
#include "SearchRun.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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
            ASSERT_EQ(DiversityOf(fast), literal.CountDiversity()) << seed << ", step " << step;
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

// The lanes flip a gene where its state is below RateStates: at the edge of
// every rate, the last state below draws below the rate and the first past
// it does not.
TEST(VariantStep, RateStatesEndWhereTheDrawsReachTheRate)
{
    const auto draw = [](std::uint64_t state) {
        return static_cast<int>((state * SearchShape::RateScale) >> 32u);
    };
    for (int rate = 0; rate <= SearchShape::RateScale; ++rate) {
        const std::uint64_t below = RateStates(rate);
        if (below > 0) {
            EXPECT_LT(draw(below - 1), rate) << rate;
        }
        if (below <= 0xFFFFFFFFu) {
            EXPECT_GE(draw(below), rate) << rate;
        } else {
            EXPECT_EQ(rate, SearchShape::RateScale);
        }
    }
}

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

// The operators' extremes, drawn by script: a step of a population of three
// (two with a lone last row), one elite and parents from the leading two,
// against the literal search on the same draws and against the rows the
// rules give. Rows 64, 0, 128 rank as 128 (position 1), 64 (position 2), 0.
struct ScriptedStep
{
    const char* name;
    SearchShape shape;
    std::vector<Chromosome> rows;
    std::vector<std::pair<std::int32_t, std::int32_t>> script;
    std::vector<Chromosome> expected;
};

std::vector<std::pair<std::int32_t, std::int32_t>>
Repeated(std::pair<std::int32_t, std::int32_t> draw, int times)
{
    return std::vector<std::pair<std::int32_t, std::int32_t>>(static_cast<std::size_t>(times),
                                                              draw);
}

std::vector<std::pair<std::int32_t, std::int32_t>>
Joined(std::initializer_list<std::vector<std::pair<std::int32_t, std::int32_t>>> parts)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(VariantStep, TakesEachOperatorsDrawsAtItsExtremes)
{
    using S = Selection;
    using X = Crossover;
    const std::vector<Chromosome> ranked = {64, 0, 128};
    const std::vector<ScriptedStep> steps = {
        // Sixteen entrants, position 2 drawn again and again: the smallest wins.
        {"TournamentOfSixteen",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Tournament,
          .tournamentSize = 16,
          .crossover = X::None},
         ranked,
         Joined({Repeated({2, 1}, 7), {{2, 0}}, Repeated({2, 1}, 8), Repeated({2, 1}, 16)}),
         {128, 128, 64}},
        // Position 1 weighs 2 and position 2 weighs 1: draws 0 and 1 stop at 1, 2 at 2.
        {"RankingWheelEnds",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Ranking,
          .crossover = X::None},
         ranked,
         {{3, 2}, {3, 1}},
         {128, 64, 128}},
        // 128 weighs 2^22 and 64 weighs 2^19: the draw 2^22 is the first of position 2.
        {"RouletteWheelEdge",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Roulette,
          .crossover = X::None},
         ranked,
         {{4718592, 4194304}, {4718592, 4194303}},
         {128, 64, 128}},
        // 1 and 0 both weigh 0: the positions are drawn uniformly.
        {"RouletteEmptyWheel",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Roulette,
          .crossover = X::None},
         {1, 0, 0},
         {{2, 0}, {2, 1}},
         {1, 1, 0}},
        {"TwoPointEqualCuts",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::TwoPoint},
         ranked,
         {{2, 0}, {2, 1}, {9, 4}, {9, 4}},
         {128, 128, 64}},
        {"TwoPointWholeChromosome",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::TwoPoint},
         ranked,
         {{2, 0}, {2, 1}, {9, 8}, {9, 0}},
         {128, 64, 128}},
        // j = 8, k = 7: gene 7 from b, whichever cut comes first.
        {"TwoPointCutsReversed",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::TwoPoint},
         ranked,
         {{2, 0}, {2, 1}, {9, 7}, {9, 6}},
         {128, 192, 0}},
        {"UniformMaskNone",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::Uniform},
         ranked,
         {{2, 0}, {2, 1}, {256, 0}},
         {128, 128, 64}},
        {"UniformMaskAll",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::Uniform},
         ranked,
         {{2, 0}, {2, 1}, {256, 255}},
         {128, 64, 128}},
        {"UniformMaskOneGene",
         {.populationSize = 3, .parents = 2, .mutations = 0, .crossover = X::Uniform},
         ranked,
         {{2, 0}, {2, 1}, {256, 64}},
         {128, 192, 0}},
        // A rate of 0 still draws for every gene of both children.
        {"RateZero",
         {.populationSize = 3, .parents = 2, .crossover = X::None, .mutationRate = 0},
         ranked,
         Joined({{{2, 0}, {2, 1}}, Repeated({1000, 0}, 16)}),
         {128, 128, 64}},
        {"RateOne",
         {.populationSize = 3, .parents = 2, .crossover = X::None, .mutationRate = 1000},
         ranked,
         Joined({{{2, 0}, {2, 1}}, Repeated({1000, 999}, 16)}),
         {128, 127, 191}},
        // A lone last row takes 8 draws; a draw flips only below the rate.
        {"RateLoneLastRow",
         {.populationSize = 2, .parents = 2, .crossover = X::None, .mutationRate = 500},
         {64, 128},
         Joined({{{2, 1}, {2, 0}, {1000, 499}, {1000, 500}}, Repeated({1000, 999}, 6)}),
         {128, 65}},
    };
    for (const ScriptedStep& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.shape.IsValid());
        ChromosomeTable population{};
        for (std::size_t k = 0; k < step.rows.size(); ++k) {
            population[static_cast<int>(k) + 1] = step.rows[k];
        }
        GeneticSearch fast(step.shape);
        fast.SetPopulation(population);
        test_support::ScriptedRandom fastDraws(step.script);
        fast.NextGeneration(fastDraws);
        EXPECT_TRUE(fastDraws.Finished());
        LiteralSearch literal(step.shape);
        literal.SetPopulation(population);
        test_support::ScriptedRandom literalDraws(step.script);
        literal.NextGeneration(literalDraws);
        EXPECT_TRUE(literalDraws.Finished());
        EXPECT_EQ(fast.Population(), literal.Population());
        for (std::size_t k = 0; k < step.expected.size(); ++k) {
            EXPECT_EQ(fast.Population()[static_cast<int>(k) + 1], step.expected[k])
                << "row " << k + 1;
        }
    }
}

} // namespace
} // namespace gapeaks
