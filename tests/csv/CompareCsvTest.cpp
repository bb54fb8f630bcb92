// The paired comparison: its counts from each seed's two generations at
// fitness 1, its table, and the runs rows it is read from.
#include "CompareCsv.h"
#include "CensusBatch.h"
#include "CensusCsv.h"
#include "CompareTally.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

namespace gapeaks {
namespace {

// A pair stays counted from the generation its side first gets there. Pair (2, 1) is in neither at
// generation 0, in second_only at 1 and in both from 2 on.
TEST(CompareTally, CountsEachSeedOnItsSideGenerationByGeneration)
{
    // The argument is the last generation of the table, so 3 gives four rows, 0 to 3.
    CompareTally tally(3);
    tally.Add(0, 0);   // both from the start
    tally.Add(1, -1);  // the first only, from generation 1
    tally.Add(-1, 2);  // the second only, from generation 2
    tally.Add(2, 1);   // the second alone at 1, then both
    tally.Add(9, 3);   // the first gets there past the table's end
    tally.Add(-1, -1); // neither
    std::string text(CompareHeader());
    tally.ForEachRow([&text](const CompareRow& row) { AppendCompareRow(row, text); });
    // In each row the last four columns add up to the 6 runs, so a pair counted twice or dropped
    // shows here. At generation 3, second_only holds (-1, 2) and (9, 3): a first side at 9 lies
    // past the table and counts as not there yet.
    EXPECT_EQ(text, "generation,runs,both,first_only,second_only,neither\n"
                    "0,6,1,0,0,5\n"
                    "1,6,1,1,1,3\n"
                    "2,6,2,1,1,2\n"
                    "3,6,2,1,2,1\n");
}

// Each run's row read back, with what the file covers, in the window's search
// and in one without an elite, whose runs may leave fitness 1.
TEST(RunsRows, ReadBackWhatTheCensusWrites)
{
    // The second shape differs from the defaults in its other numbers too, so a reader that
    // ignored the settings fields would fail on the cover.
    for (const SearchShape shape :
         {SearchShape{},
          SearchShape{.populationSize = 30, .parents = 5, .elites = 0, .mutations = 4}}) {
        SCOPED_TRACE(RunsCoverFields(40, shape));
        const std::atomic<bool> stop = false;
        CensusBatch batch;
        // Seeds 86399000 to 86399999, each for 40 generations: the last second of a day counted in
        // milliseconds. With stop left false the batch runs to its end, which the row count below
        // relies on.
        batch.Run(86'399'000, 1000, 40, stop, true, CensusEngine::Automatic, shape);
        std::string text;
        AppendRunsRows(batch, batch.Completed(), RunsCoverFields(40, shape), text);
        std::istringstream lines(text);
        std::size_t i = 0;
        for (std::string line; std::getline(lines, line); ++i) {
            const auto read = ReadRunsRow(line, RunsForm::Covered);
            // ReadRunsRow gives either the row or a text saying what is wrong. A null row must end
            // the test here, since the checks below dereference it. The text is fetched only on
            // failure, as std::get would throw on a good row.
            const auto* row = std::get_if<RunsRow>(&read);
            ASSERT_TRUE(row) << line << ": " << std::get<std::string>(read);
            EXPECT_EQ(row->seed, 86'399'000 + i);
            EXPECT_EQ(row->optimum, batch.OptimumGeneration(i));
            EXPECT_EQ(row->best, batch.FinalBest(i));
            // The extra parentheses keep the macro from taking the comma inside the braces as the
            // start of another argument.
            EXPECT_EQ(row->cover, (RunsCover{40, shape}));
        }
        // Without this count a short or empty text would pass, as the loop checks just the lines
        // it finds.
        EXPECT_EQ(i, 1000u);
    }
}

TEST(RunsRows, EndInTheGenerationsAndSettingsByTheOptionsNames)
{
    EXPECT_EQ(RunsHeader(), "seed,optimum_generation,best_x,best_fitness,generations,"
                            "population_size,parents,elites,mutations,selection,tournament_size,"
                            "crossover,mutation_rate\n");
    // Settings that the operators in use do not need are written all the same: tournament_size
    // stays 2 under uniform selection, and a rate that is not set comes out as none.
    EXPECT_EQ(
        RunsCoverFields(7, {.populationSize = 100, .parents = 50, .elites = 0, .mutations = 8}),
        ",7,100,50,0,8,uniform,2,one-point,none");
    // The rate is held in thousandths, so 10 is written as 0.01. The mutations field still shows
    // its default 2, though a rate replaces the count.
    EXPECT_EQ(RunsCoverFields(7, {.selection = Selection::Tournament,
                                  .tournamentSize = 16,
                                  .crossover = Crossover::None,
                                  .mutationRate = 10}),
              ",7,50,25,1,2,tournament,16,none,0.01");
}

// A header has to match whole, and the form it gives decides how many fields a row must have: 13
// when covered, 4 when early.
TEST(RunsRows, TheHeaderSaysTheirForm)
{
    EXPECT_EQ(ReadRunsHeader("seed,optimum_generation,best_x,best_fitness,generations,"
                             "population_size,parents,elites,mutations,selection,"
                             "tournament_size,crossover,mutation_rate"),
              RunsForm::Covered);
    EXPECT_EQ(ReadRunsHeader("seed,optimum_generation,best_x,best_fitness"), RunsForm::Early);
    // Near misses give no form at all: an empty line, a trailing comma, a carriage return left
    // from Windows line ends, and the header of the comparison table.
    for (const char* other : {"", "seed,optimum_generation,best_x,best_fitness,",
                              "seed,optimum_generation,best_x,best_fitness\r",
                              "generation,runs,both,first_only,second_only,neither"}) {
        EXPECT_EQ(ReadRunsHeader(other), std::nullopt) << other;
    }
}

// Rows in the early form still read, a run without an elite may leave
// fitness 1, and the last generation may hold the first at fitness 1.
TEST(RunsRows, TakeWhatACensusCanWrite)
{
    const auto early = ReadRunsRow("0,7,0.5,1", RunsForm::Early);
    ASSERT_TRUE(std::holds_alternative<RunsRow>(early)) << std::get<std::string>(early);
    EXPECT_EQ(std::get<RunsRow>(early).cover, std::nullopt);
    // In turn: a best below 1 after an optimum at 5, possible as elites is 0; an optimum at 100,
    // the last of 100 generations; a run of 0 generations whose starting population holds the
    // optimum, with a tournament of 16 that is larger than the population of 2; and a rate of
    // 0.125, which goes with the default 2 mutations.
    for (const char* line :
         {"64,5,0.1015625,0.9981942722836109,100,50,25,0,2,uniform,2,one-point,none",
          "64,100,0.5,1,100,50,25,1,2,uniform,2,one-point,none",
          "0,0,0.5,1,0,2,1,2,0,tournament,16,two-point,none",
          "0,0,0.5,1,0,2,1,2,2,roulette,2,uniform,0.125"}) {
        const auto read = ReadRunsRow(line, RunsForm::Covered);
        EXPECT_TRUE(std::holds_alternative<RunsRow>(read)) << std::get<std::string>(read);
    }
}

struct DamagedRow
{
    std::string line;
    std::string says;
    // Early by default, so the four-field cases can leave it out; the covered cases name theirs.
    RunsForm form = RunsForm::Early;
};

// Each case named by its line in the test's name.
void PrintTo(const DamagedRow& row, std::ostream* out)
{
    *out << testing::PrintToString(row.line);
}

class DamagedRunsRows : public testing::TestWithParam<DamagedRow>
{
};

TEST_P(DamagedRunsRows, AreRefusedWithWhatIsWrong)
{
    const auto read = ReadRunsRow(GetParam().line, GetParam().form);
    // Stops before std::get, which would throw if the line had been read as a row.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << GetParam().line;
    EXPECT_EQ(std::get<std::string>(read), GetParam().says);
}

// Follows the quoted pair in the message. The x and the fitness are checked together, so either
// one may be the wrong half.
const std::string NotAValue =
    " are not the x and fitness of a chromosome as the census writes them";

// An empty line still counts as one field. The seed 4294967296 is one past the largest 32-bit
// value. The x 0.1015625 is 26/256 and on the grid, while 0.1 would be 25.6/256. 0.10156250 is the
// same number in other text and is refused, so equal values are not enough: the bytes must match.
// The carriage return appears in the message as an escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedRunsRows,
    testing::Values(
        DamagedRow{"", "it has 1 field, not 4"}, DamagedRow{"64", "it has 1 field, not 4"},
        DamagedRow{"64,,0.1015625", "it has 3 fields, not 4"},
        DamagedRow{"64,,0.5,1,", "it has 5 fields, not 4"},
        DamagedRow{"seed,optimum_generation,best_x,best_fitness",
                   "seed 'seed' is not a decimal integer from 0 to 4294967295"},
        DamagedRow{"x,,0.1015625,0.9981942722836109",
                   "seed 'x' is not a decimal integer from 0 to 4294967295"},
        DamagedRow{"-1,,0.1015625,0.9981942722836109",
                   "seed '-1' is not a decimal integer from 0 to 4294967295"},
        DamagedRow{"4294967296,,0.5,1",
                   "seed '4294967296' is not a decimal integer from 0 to 4294967295"},
        DamagedRow{"00,,0.1015625,0.9981942722836109",
                   "seed '00' has a leading zero, which the census never writes"},
        DamagedRow{"064,,0.1015625,0.9981942722836109",
                   "seed '064' has a leading zero, which the census never writes"},
        DamagedRow{"64,-2,0.1015625,0.9981942722836109",
                   "optimum_generation '-2' is not a decimal integer from 0 to 1000000"},
        DamagedRow{"64,1 ,0.1015625,0.9981942722836109",
                   "optimum_generation '1 ' is not a decimal integer from 0 to 1000000"},
        DamagedRow{"0,2000000,0.5,1",
                   "optimum_generation '2000000' is not a decimal integer from 0 to 1000000"},
        DamagedRow{"0,005,0.5,1",
                   "optimum_generation '005' has a leading zero, which the census never writes"},
        DamagedRow{"0,00,0.5,1",
                   "optimum_generation '00' has a leading zero, which the census never writes"},
        DamagedRow{"0,,0.5,1", "best_fitness is 1 but optimum_generation is empty: the run was "
                               "at fitness 1 at some generation"},
        // a changed digit, a form the census does not write, a value off the grid
        DamagedRow{"64,,0.1015625,0.9981942722836108",
                   "best_x,best_fitness '0.1015625,0.9981942722836108'" + NotAValue},
        DamagedRow{"64,,0.10156250,0.9981942722836109",
                   "best_x,best_fitness '0.10156250,0.9981942722836109'" + NotAValue},
        DamagedRow{"64,,0.1,0.9981942722836109",
                   "best_x,best_fitness '0.1,0.9981942722836109'" + NotAValue},
        DamagedRow{"64,,0.5,1\r", "best_x,best_fitness '0.5,1\\x0d'" + NotAValue}));

// Rows as the census writes them now, each ending in what its file covers.
const std::string Operators = ",uniform,2,one-point,none";
// Generations 100, population 50, parents 25, one elite and 2 mutations, then the four operator
// fields: nine in all, which with the first four make 13. Operators must be defined above this
// line, since these strings are built in order of definition.
const std::string Settings = ",100,50,25,1,2" + Operators;

// A number may pass its own range and still fail beside the others: parents 60 lies within 1 to
// 256 but exceeds the population of 50. The last two cases set the optimum against the row's own
// cover: 101 is past 100 generations, and an optimum at 5 with a best below 1 contradicts the
// elite, though the same numbers are taken when elites is 0.
INSTANTIATE_TEST_SUITE_P(
    Covered, DamagedRunsRows,
    testing::Values(
        DamagedRow{"64,,0.1015625,0.9981942722836109", "it has 4 fields, not 13",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109" + Settings + ",", "it has 14 fields, not 13",
                   RunsForm::Covered},
        DamagedRow{"064,,0.1015625,0.9981942722836109" + Settings,
                   "seed '064' has a leading zero, which the census never writes",
                   RunsForm::Covered},
        DamagedRow{"0,,0.5,1" + Settings,
                   "best_fitness is 1 but optimum_generation is empty: the run was at fitness 1 "
                   "at some generation",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,1000001,50,25,1,2" + Operators,
                   "generations '1000001' is not a decimal integer from 0 to 1000000",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,0100,50,25,1,2" + Operators,
                   "generations '0100' has a leading zero, which the census never writes",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,,25,1,2" + Operators,
                   "population_size '' is not a decimal integer from 2 to 256", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,1,1,1,0" + Operators,
                   "population_size '1' is not a decimal integer from 2 to 256", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,0,1,2" + Operators,
                   "parents '0' is not a decimal integer from 1 to 256", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,01,2" + Operators,
                   "elites '01' has a leading zero, which the census never writes",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,9" + Operators,
                   "mutations '9' is not a decimal integer from 0 to 8", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,60,1,2" + Operators,
                   "its settings are no search the census runs: --parents: 60 is not from 1 to "
                   "50, the population size",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,2,Tournament,2,one-point,none",
                   "selection 'Tournament' is not one of uniform, tournament, ranking, roulette",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,2,uniform,17,one-point,none",
                   "tournament_size '17' is not a decimal integer from 2 to 16", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,2,uniform,2,one-point,0.050",
                   "mutation_rate '0.050' is not as the census writes it, 0.05", RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,2,uniform,2,one-point,.5",
                   "mutation_rate '.5' is not a number from 0 to 1 with at most 3 decimals",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,2,uniform,3,one-point,none",
                   "its settings are no search the census runs: --tournament-size: 3 is taken "
                   "only with --selection tournament",
                   RunsForm::Covered},
        DamagedRow{"64,,0.1015625,0.9981942722836109,100,50,25,1,3,uniform,2,one-point,0.01",
                   "its settings are no search the census runs: --mutation-rate: goes instead "
                   "of --mutations; give only one of them",
                   RunsForm::Covered},
        DamagedRow{"64,101,0.5,1" + Settings, "optimum_generation 101 is past its 100 generations",
                   RunsForm::Covered},
        DamagedRow{"64,5,0.1015625,0.9981942722836109" + Settings,
                   "optimum_generation is 5 but best_fitness is not 1, which a run with an elite "
                   "keeps",
                   RunsForm::Covered}));

} // namespace
} // namespace gapeaks
