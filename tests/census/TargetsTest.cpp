// The census's fixed targets against sums made from the literal search's
// runs: the counts of the runs that have reached each target by each
// generation, and the expected running times to them; how targets are read;
// and that they go through a tally whole.
#include "Census.h"
#include "CensusCsv.h"
#include "CensusTargets.h"
#include "Fitness.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "TallyFile.h"
#include "TallyMerge.h"
#include "TargetRunTimes.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

// Both sides count generation 0, the initial population, so every series over these generations
// has 61 entries, 0 to 60.
constexpr std::int32_t Generations = 60;
constexpr std::uint32_t Seeds = 300;
// Index t stands for the same target in the expected sums and in the census's columns, so the
// order here matters. Each value must also be one that Plain and the column names write alike:
// 0.00001 would be "1e-05" from Plain but "0.00001" in a name.
const std::vector<double> Targets = {0, 0.5, 0.99, 0.999, 0.9995, 0.99999, 1};

// Without a format, to_chars writes the shortest text that reads back as the same double. It adds
// no terminating zero, so the string is built from the two pointers.
std::string Plain(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The best fitness of each generation of one literal run.
std::vector<double> LiteralFitness(std::uint32_t seed, const SearchShape& shape)
{
    LinearCongruential random(seed);
    LiteralSearch search(shape);
    search.InitPopulation(random);
    search.RankPopulation();
    std::vector<double> fitness;
    // The best is recorded before the step, so the first entry is the initial population's and
    // NextGeneration runs only 60 times. Reading rankList right after a step relies on
    // NextGeneration leaving it ranked.
    for (std::int32_t g = 0;; ++g) {
        fitness.push_back(Fitness(search.Decode(search.rankList[1])));
        if (g == Generations) {
            return fitness;
        }
        search.NextGeneration(random);
    }
}

struct Expected
{
    // [target][generation]: runs whose best has been >= target by then.
    std::vector<std::vector<std::uint64_t>> reached;
    std::string runTimes;  // the --ert table, from the runs' first generations
    bool fellBack = false; // some run's best fell below a target it had reached
};

// Replays each seed literally and derives both expectations from the first generation at which a
// run's best meets a target.
Expected FromLiteralRuns(const SearchShape& shape)
{
    Expected expected;
    expected.reached.assign(Targets.size(), std::vector<std::uint64_t>(Generations + 1));
    std::vector<std::uint64_t> generationsSum(Targets.size()), successes(Targets.size());
    for (std::uint32_t seed = 0; seed < Seeds; ++seed) {
        const std::vector<double> fitness = LiteralFitness(seed, shape);
        for (std::size_t t = 0; t < Targets.size(); ++t) {
            const auto first = std::find_if(fitness.begin(), fitness.end(),
                                            [&](double f) { return f >= Targets[t]; });
            // A run that never reaches the target gives the end position, 61, so the loop below
            // counts it nowhere.
            const auto g = static_cast<std::int32_t>(first - fitness.begin());
            // Counting goes on to the last generation whatever the later bests are: a run that has
            // reached a target once stays counted, even after falling back below it.
            for (std::int32_t h = g; h <= Generations; ++h) {
                ++expected.reached[t][static_cast<std::size_t>(h)];
                expected.fellBack |= fitness[static_cast<std::size_t>(h)] < Targets[t];
            }
            // A failed run is charged the whole 60 generations, not 61. A run that succeeds only
            // at generation 60 costs the same, and just the success count tells them apart.
            generationsSum[t] += static_cast<std::uint64_t>(std::min(g, Generations));
            successes[t] += first != fitness.end() ? 1u : 0u;
        }
    }
    // Every sum here stays far below 2^53, so that one division of doubles
    // is the exact quotient rounded once.
    const auto n = static_cast<std::uint64_t>(shape.populationSize);
    // Elites are carried over without a new evaluation, so a generation costs only the rest of the
    // population.
    const auto fresh = static_cast<std::uint64_t>(shape.populationSize - shape.elites);
    expected.runTimes = "target,runs,successes,ert_evaluations,ert_generations\n";
    for (std::size_t t = 0; t < Targets.size(); ++t) {
        // All runs pay for their initial population, failed ones included. With 50 rows and 1
        // elite, if 200 runs reach a target at generation 10 and 100 never do, the generations sum
        // to 200 * 10 + 100 * 60 = 8000. The evaluations are 300 * 50 + 8000 * 49 = 407000, which
        // over 200 successes gives 2035, and 40 generations.
        const std::uint64_t evaluations = Seeds * n + generationsSum[t] * fresh;
        // With no success there is nothing to divide by, and the field stays empty.
        const auto over = [&](std::uint64_t sum) {
            return successes[t] == 0
                       ? std::string()
                       : Plain(static_cast<double>(sum) / static_cast<double>(successes[t]));
        };
        expected.runTimes += Plain(Targets[t]) + "," + std::to_string(Seeds) + "," +
                             std::to_string(successes[t]) + "," + over(evaluations) + "," +
                             over(generationsSum[t]) + "\n";
    }
    return expected;
}

CensusTally Census(const SearchShape& shape)
{
    // The last seed is inclusive: 0 to 299 are the 300 runs the literal side makes.
    CensusPlan plan{0, Seeds - 1, Generations, 2};
    plan.shape = shape;
    // The empty first argument keeps the default columns; the targets' columns are added to them.
    plan.columns = CensusColumns({}, Targets);
    // Nothing sets this flag, so the census runs to its end, which the check of complete confirms.
    std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    CensusResult result = RunCensus(plan, {}, stop, done);
    EXPECT_TRUE(result.complete);
    // A member of a local is not moved from implicitly, so without the move the tally would be
    // copied.
    return std::move(result.tally);
}

SearchShape WithElites(int elites)
{
    SearchShape shape;
    shape.elites = elites;
    return shape;
}

// The parameter is the number of elites; the rest of the shape keeps its defaults.
class TargetsAgainstLiteralRuns : public testing::TestWithParam<int>
{
};

// Without an elite a run's best can fall below a target again, and the
// column still counts it: the fixture holds such runs.
TEST_P(TargetsAgainstLiteralRuns, CountTheRunsThatReachedEachTargetAndTheirRunningTimes)
{
    const SearchShape shape = WithElites(GetParam());
    const Expected expected = FromLiteralRuns(shape);
    // This also guards the fixture: with no elite at least one of the 300 runs must fall back, or
    // the counts below would not tell "has reached" from "is at" the target.
    EXPECT_EQ(expected.fellBack, shape.elites == 0);

    const CensusTally tally = Census(shape);
    const CensusColumns& columns = tally.Columns();
    // Fatal on a mismatch, because the loops below index the columns by FirstTarget() + t.
    ASSERT_EQ(columns.Size(), CensusColumns().Size() + Targets.size());
    for (std::size_t t = 0; t < Targets.size(); ++t) {
        EXPECT_EQ(columns[columns.FirstTarget() + t].name, "reached_" + Plain(Targets[t]));
    }
    tally.ForEachRow([&](const CensusRow& row) {
        for (std::size_t t = 0; t < Targets.size(); ++t) {
            EXPECT_EQ(static_cast<std::uint64_t>(row.totals[columns.FirstTarget() + t]),
                      expected.reached[t][static_cast<std::size_t>(row.generation)])
                << "target " << Targets[t] << ", generation " << row.generation;
        }
    });
    // Comparing the text checks the order of the fields, the empty ones and the last digit of each
    // quotient at once.
    EXPECT_EQ(TargetRunTimesCsv(TargetRunTimes(tally, shape)), expected.runTimes);
}

INSTANTIATE_TEST_SUITE_P(Elites, TargetsAgainstLiteralRuns, testing::Values(1, 0, 3));

// Writes the tally into an anonymous file in memory and reads it back through the descriptor. The
// file has no path to clean up and is gone once the descriptor is closed.
std::variant<TallyRead, TallyProblem> ThroughAFile(const CensusTally& tally,
                                                   const TallyHeader& header)
{
    std::string text;
    WriteTally(header, tally, [&text](std::string_view piece) { text += piece; });
    const int fd = ::memfd_create("tally", MFD_CLOEXEC);
    // The write leaves the offset at the end of the file, so it must be set back to 0 before
    // ReadTally starts.
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    auto read = ReadTally(fd);
    ::close(fd);
    return read;
}

TEST(TargetsInATally, ComeBackWholeAndMergeOnlyWithTheSameTargets)
{
    const CensusTally tally = Census(WithElites(0));
    const TallyHeader header{{0, Seeds - 1}, Seeds, Generations, WithElites(0)};
    auto read = ThroughAFile(tally, header);
    // The streamed part is evaluated only on failure, when the variant does hold a TallyProblem;
    // otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
    // A reference into read, so it must not be used once the merge below has moved the tally out.
    const CensusTally& back = std::get<TallyRead>(read).tally;
    EXPECT_EQ(back.Columns(), tally.Columns());
    EXPECT_EQ(TargetRunTimesCsv(TargetRunTimes(back, header.shape)),
              TargetRunTimesCsv(TargetRunTimes(tally, header.shape)));

    CensusTally other(Generations, CensusColumns({}, std::vector<double>{0.5}));
    // Seed 300 follows the first tally's 0 to 299, and generations and shape are the same, which
    // leaves the columns as the difference to report.
    const TallyHeader next{{Seeds, Seeds}, 0, Generations, WithElites(0)};
    TallyMerge merge;
    // An empty string means the tally was taken. The name "a" comes back in the next message.
    EXPECT_EQ(merge.Add("a", std::move(std::get<TallyRead>(read))), "");
    EXPECT_EQ(merge.Add("b", TallyRead{next, other}),
              "'b' holds the columns "
              "at_optimum,best_fitness_sum,peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9,"
              "reached_0.5, 'a' "
              "at_optimum,best_fitness_sum,peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9,"
              "reached_0,reached_0.5,reached_0.99,reached_0.999,reached_0.9995,reached_0.99999,"
              "reached_1: only tallies of the same columns merge");
}

TEST(TargetsInATally, NamedOtherThanInTheirShortestFormAreRefused)
{
    std::vector<std::size_t> order;
    for (const std::string_view key :
         {"reached_0.50", "reached_.5", "reached_1e-05", "reached_2"}) {
        // The first seven keys are those a tally with the default columns carries, so a refusal
        // can come only from the last one.
        const std::string_view keys[] = {"at_optimum", "best_fitness_sum", "peak_0.1", "peak_0.3",
                                         "peak_0.5",   "peak_0.7",         "peak_0.9", key};
        EXPECT_FALSE(CensusColumns::FromTallyKeys(keys, order)) << key;
    }
}

// Inside this namespace the name hides the function gapeaks::TargetText, which is why the test
// below calls that one qualified.
struct TargetText
{
    std::string_view text;
    double value;
    std::string_view name;
};

class ReadTargetsCases : public testing::TestWithParam<TargetText>
{
};

TEST_P(ReadTargetsCases, AreTheNearestDoubleNamedShortest)
{
    const auto value = ReadTarget(GetParam().text);
    ASSERT_TRUE(value);
    // Exact equality is meant: the text must give the very double that the compiler makes of the
    // literal.
    EXPECT_EQ(*value, GetParam().value);
    EXPECT_EQ(gapeaks::TargetText(*value), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, ReadTargetsCases,
    testing::Values(TargetText{"0.9990", 0.999, "0.999"}, TargetText{"1", 1.0, "1"},
                    TargetText{"1.000", 1.0, "1"}, TargetText{"0", 0.0, "0"},
                    TargetText{"00.5", 0.5, "0.5"}, TargetText{"0.1", 0.1, "0.1"},
                    TargetText{"0.00002", 2e-05, "0.00002"},
                    // 19 digits: rounded once to the nearest double.
                    TargetText{"0.9999999999999999999", 1.0, "1"},
                    TargetText{"0.3333333333333333333", 1.0 / 3, "0.3333333333333333"}));

TEST(ReadTargets, RefuseWhatIsNoPlainDecimalFromZeroToOne)
{
    // "-0" is refused although it equals 0, and the last text has 20 decimals, one more than the
    // longest accepted above.
    for (const std::string_view text : {"", ".5", "1.", "1.0001", "2", "-0", "+0.5", "0.5 ", "1e-3",
                                        "0x1", "0,5", "0.12345678901234567890"}) {
        EXPECT_FALSE(ReadTarget(text)) << text;
    }
}

TEST(ReadTargets, SortsAndRefusesOneTargetTwice)
{
    const auto sorted = ReadTargets("1,0.5,0.999");
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(sorted));
    EXPECT_EQ(std::get<std::vector<double>>(sorted), (std::vector<double>{0.5, 0.999, 1}));
    // Repeats are found by value, not by spelling, and need not be neighbours. The message quotes
    // the second text as typed and the target in its shortest form.
    const auto twice = ReadTargets("0.999,1,0.99900");
    ASSERT_TRUE(std::holds_alternative<std::string>(twice));
    EXPECT_EQ(std::get<std::string>(twice), "'0.99900' is the target '0.999' again");
}

} // namespace
} // namespace gapeaks
