// The matings file's columns for each operator, from steps drawn by script:
// the window's columns keep their bytes, and each operator adds its own.
#include "MatingsCsv.h"
#include "GeneticSearch.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

struct MatingsCase
{
    const char* name;
    SearchShape shape;
    // Each pair is a draw's bound and the value it returns, in the order NextGeneration asks for
    // them.
    std::vector<std::pair<std::int32_t, std::int32_t>> script;
    std::string csv;
};

// Rows 64, 0, 128 rank as 128, 64, 0; one elite, parents from the leading
// two, one mating at rows 2 and 3.
std::string MatingsOfStep(const MatingsCase& c)
{
    ChromosomeTable population{};
    population[1] = 64;
    population[2] = 0;
    population[3] = 128;
    GeneticSearch search(c.shape);
    search.SetPopulation(population);
    test_support::ScriptedRandom random(c.script);
    std::string csv(MatingsHeader(c.shape));
    search.NextGeneration(
        random, [&](const MatingRecord& mating) { AppendMatingRow(1, mating, csv, c.shape); });
    // Draws left over mean that the step took another path than the script. EXPECT is used because
    // ASSERT returns without a value and cannot stand in a function that returns a string.
    EXPECT_TRUE(random.Finished());
    return csv;
}

TEST(MatingsCsv, HasTheColumnsOfTheOperatorsInUse)
{
    using S = Selection;
    using X = Crossover;
    // After ranking, row 1 holds 128 and row 2 holds 64. In TournamentTwoPoint the lowest entrant
    // wins, giving parents 1 and 2, and cuts 8 and 7 swap the one bit worth 64: 192 and 0. In
    // RankingUniform the mask 64 swaps that same bit. In RouletteNoCrossoverRate the spin 4194304
    // is the first past row 1's share, so it picks row 2. Then eight draws per child flip a bit
    // when below 500: 499 and 0 turn 64 into 64 + 1 + 4 = 69, and the last 0 clears the second
    // child's 128.
    const std::vector<MatingsCase> cases = {
        {"Window",
         {.populationSize = 3, .parents = 2},
         {{2, 0}, {2, 1}, {8, 3}, {2, 1}, {8, 0}, {2, 1}},
         "generation,row,parent_a,parent_b,cut,flips,first,second\n1,2,1,2,4,1,65,128\n"},
        {"TournamentTwoPoint",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Tournament,
          .tournamentSize = 3,
          .crossover = X::TwoPoint},
         {{2, 1}, {2, 0}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {9, 7}, {9, 6}},
         "generation,row,parent_a,parent_b,cut,flips,first,second,entrants_a,entrants_b\n"
         "1,2,1,2,8 7,,192,0,2 1 2,2 2 2\n"},
        {"RankingUniform",
         {.populationSize = 3,
          .parents = 2,
          .mutations = 0,
          .selection = S::Ranking,
          .crossover = X::Uniform},
         {{3, 2}, {3, 0}, {256, 64}},
         "generation,row,parent_a,parent_b,cut,flips,first,second,wheel_a,wheel_b\n"
         "1,2,2,1,64,,0,192,2,0\n"},
        {"RouletteNoCrossoverRate",
         {.populationSize = 3,
          .parents = 2,
          .selection = S::Roulette,
          .crossover = X::None,
          .mutationRate = 500},
         {{4718592, 4194304},
          {4718592, 0},
          {1000, 499},
          {1000, 500},
          {1000, 0},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 999},
          {1000, 0}},
         "generation,row,parent_a,parent_b,cut,flips,first,second,wheel_a,wheel_b,second_flips\n"
         "1,2,2,1,,1 3,69,0,4194304,0,8\n"},
    };
    for (const MatingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatingsOfStep(c), c.csv);
    }
}

TEST(MatingsCsv, LeavesTheWheelEmptyWhenEveryWeightIsZero)
{
    // Rows 1, 0, 0 all weigh 0: the positions are drawn uniformly.
    ChromosomeTable population{};
    population[1] = 1;
    const SearchShape shape{.populationSize = 3,
                            .parents = 2,
                            .mutations = 0,
                            .selection = Selection::Roulette,
                            .crossover = Crossover::None};
    GeneticSearch search(shape);
    search.SetPopulation(population);
    // With no weights to spin on, the draws are bounded by 2, the number of parents. The wheel
    // columns stay empty but keep their commas, as cut and flips do here.
    test_support::ScriptedRandom random({{2, 0}, {2, 1}});
    std::string csv;
    search.NextGeneration(
        random, [&](const MatingRecord& mating) { AppendMatingRow(1, mating, csv, shape); });
    EXPECT_TRUE(random.Finished());
    EXPECT_EQ(csv, "1,2,1,2,,,1,0,,\n");
}

} // namespace
} // namespace gapeaks
