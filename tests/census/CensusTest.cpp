// The census against the search itself, run seed by seed here: every count,
// every mean and every --runs row, for several thread counts, and when
// stopped in mid-run.
#include "Census.h"
#include "BatchSeeds.h"
#include "CensusBatch.h"
#include "CensusCsv.h"
#include "Fitness.h"
#include "ScoreUnits.h"
#include "SearchRun.h"
#include "SettledPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

// What the census must report, computed the plain way: every seed run for
// all its generations, with no early stop and no differences between
// changes, and the best fitness summed generation by generation as whole
// score units, which holds these sums exactly.
struct Expected
{
    std::vector<CensusRow> rows;
    std::string runs;
};

std::string Shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

Expected RunSeedBySeed(std::uint32_t first, std::uint32_t last, std::int32_t generations)
{
    Expected expected;
    expected.rows.resize(static_cast<std::size_t>(generations) + 1);
    for (std::size_t g = 0; g < expected.rows.size(); ++g) {
        expected.rows[g].generation = static_cast<std::int32_t>(g);
        expected.rows[g].runs = std::uint64_t{last} - first + 1;
        // At fitness 1, the sum of the best fitness, then the five peaks.
        expected.rows[g].totals.resize(7);
    }
    const ScoreUnits& units = ScoreUnits::Get();
    for (std::uint64_t seed = first; seed <= last; ++seed) {
        SearchRun run(static_cast<std::uint32_t>(seed));
        int optimum = -1;
        for (std::int32_t g = 0; g <= generations; ++g) {
            if (g > 0) {
                run.Step();
            }
            const double x = run.Search().Decode(run.Search().RankList()[1]);
            const double best = Fitness(x);
            std::vector<UInt128>& totals = expected.rows[static_cast<std::size_t>(g)].totals;
            totals[0] += best == 1.0 ? 1u : 0u;
            totals[1] += units.Of(run.Best());
            totals[2 + static_cast<std::size_t>(x < 0.2   ? 0
                                                : x < 0.4 ? 1
                                                : x < 0.6 ? 2
                                                : x < 0.8 ? 3
                                                          : 4)] += 1u;
            if (best == 1.0 && optimum < 0) {
                optimum = g;
            }
        }
        const double x = run.Search().Decode(run.Search().RankList()[1]);
        expected.runs += std::to_string(seed) + "," + (optimum < 0 ? "" : std::to_string(optimum)) +
                         "," + Shortest(x) + "," + Shortest(Fitness(x)) + "," +
                         std::to_string(generations) +
                         ",50,25,1,2,uniform,2,one-point,none\n"; // the window's settings
    }
    return expected;
}

// The --runs rows of every batch of a census of `generations` of the window's
// search, appended to `runs`.
RunsSink RunsInto(std::string& runs, std::int32_t generations)
{
    return {[cover = RunsCoverFields(generations, SearchShape{})](const CensusBatch& batch,
                                                                  std::string& out) {
                AppendRunsRows(batch, batch.Completed(), cover, out);
            },
            [&runs](std::string_view rows) {
                runs += rows;
                return true;
            }};
}

struct Outcome
{
    CensusResult result;
    std::string runs;
};

Outcome Census(std::uint32_t first, std::uint32_t last, std::int32_t generations, unsigned threads,
               const std::atomic<bool>& stop)
{
    std::string runs;
    std::atomic<std::uint64_t> done = 0;
    CensusResult result =
        RunCensus({first, last, generations, threads}, RunsInto(runs, generations), stop, done);
    EXPECT_EQ(done, result.tally.Runs());
    return {std::move(result), std::move(runs)};
}

std::vector<CensusRow> RowsOf(const CensusTally& tally)
{
    std::vector<CensusRow> rows;
    tally.ForEachRow([&rows](const CensusRow& row) { rows.push_back(row); });
    return rows;
}

void ExpectRows(const std::vector<CensusRow>& actual, const std::vector<CensusRow>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t g = 0; g < actual.size(); ++g) {
        EXPECT_EQ(actual[g], expected[g]) << "generation " << g;
    }
}

struct Range
{
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t generations;

    friend void PrintTo(const Range& range, std::ostream* out)
    {
        *out << range.first << ":" << range.last << ", " << range.generations << " generations";
    }
};

class CensusAgainstSeeds : public testing::TestWithParam<Range>
{
};

TEST_P(CensusAgainstSeeds, ReportsWhatEachSeedsRunGives)
{
    const auto [first, last, generations] = GetParam();
    const Expected expected = RunSeedBySeed(first, last, generations);
    for (const unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::atomic<bool> stop = false;
        const Outcome outcome = Census(first, last, generations, threads, stop);
        EXPECT_TRUE(outcome.result.complete);
        ExpectRows(RowsOf(outcome.result.tally), expected.rows);
        EXPECT_EQ(outcome.runs, expected.runs);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, CensusAgainstSeeds,
                         testing::Values(Range{1000, 1299, 100},
                                         // Many small batches, and runs longer than most take to
                                         // reach fitness 1.
                                         Range{0, 499, 3000},
                                         // Up to the last seed there is, and generation 0 alone.
                                         Range{4294967000u, 4294967295u, 0},
                                         Range{4294967295u, 4294967295u, 7}),
                         [](const auto& range) {
                             return std::to_string(range.param.first) + "_" +
                                    std::to_string(range.param.last) + "_" +
                                    std::to_string(range.param.generations);
                         });

TEST(CensusStopped, KeepsAWholePrefixOfTheSeeds)
{
    // Stopped while the first rows are written: what comes back is the
    // census of the seeds from the first up to some seed, with none missing.
    // Few generations, so that the seeds run before the stop, thousands of
    // them in a batch, are quick to run again one by one under an emulator.
    constexpr std::uint32_t First = 5000;
    constexpr std::int32_t Generations = 200;
    std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    std::string runs;
    RunsSink sink = RunsInto(runs, Generations);
    sink.write = [&](std::string_view rows) {
        runs += rows;
        stop = true;
        return true;
    };
    const CensusResult result =
        RunCensus({First, First + 100'000, Generations, 2}, sink, stop, done);
    ASSERT_FALSE(result.complete);
    ASSERT_GT(result.tally.Runs(), 0u);
    EXPECT_EQ(result.nextSeed, First + result.tally.Runs());

    const Expected expected = RunSeedBySeed(First, result.nextSeed - 1, Generations);
    ExpectRows(RowsOf(result.tally), expected.rows);
    EXPECT_EQ(runs, expected.runs);
}

TEST(CensusBatches, FillTheWidestLanesAtAnyLengthWithAnEliteAndGiveEveryThreadSome)
{
    // Past about 32,000 generations a batch was once fewer seeds than the
    // lanes' width, and at 1,000,000 generations one seed, in 64 lanes.
    struct Case
    {
        std::int32_t generations;
        bool elite;
        std::uint64_t seeds;
        unsigned threads;
    };
    const Case cases[] = {
        {100, true, 86'400'000, 2},      {40'000, true, 86'400'000, 15},
        {1'000'000, true, 4'000'000, 1}, {1'000'000, true, 10'000, 15},
        {1'000'000, false, 10'000, 15},  {100'000, true, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.generations) + " generations, " + std::to_string(c.seeds) +
                     " seeds, " + std::to_string(c.threads) + " threads" +
                     (c.elite ? "" : ", no elite"));
        const std::uint64_t count = LaneBatchSeeds(c.generations, c.elite, c.seeds, c.threads);
        const std::uint64_t batches = (c.seeds + count - 1) / count;
        EXPECT_GE(batches, std::min<std::uint64_t>(c.seeds, 2 * c.threads));
        // A batch of BatchSeeds' size bounds the memory of runs whose best
        // may change at every generation; with an elite nothing holds a
        // batch under the widest lanes but the seeds left for each thread.
        EXPECT_LE(count, std::max<std::uint64_t>(BatchSeeds(c.generations), c.elite ? 4096 : 0));
        if (c.elite) {
            EXPECT_GE(count, std::min<std::uint64_t>(64, c.seeds / (2 * c.threads)));
        }
    }
}

TEST(CensusStopped, BeforeItStartsRunsNothing)
{
    const std::atomic<bool> stop = true;
    const Outcome outcome = Census(10, 20, 100, 2, stop);
    EXPECT_FALSE(outcome.result.complete);
    EXPECT_EQ(outcome.result.tally.Runs(), 0u);
    EXPECT_EQ(outcome.result.nextSeed, 10u);
    EXPECT_EQ(outcome.runs, "");
}

TEST(CensusRunsRows, AFailedWriteEndsTheCensus)
{
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    int calls = 0;
    RunsSink sink;
    sink.format = [](const CensusBatch&, std::string&) {};
    sink.write = [&](std::string_view) { return ++calls < 2; };
    const CensusResult result = RunCensus({0, 200'000, 100, 2}, sink, stop, done);
    EXPECT_TRUE(result.sinkFailed);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(calls, 2);
}

TEST(CensusRunsRows, AStageThatThrowsEndsTheCensusAndLeavesNothing)
{
    // What runs out mid-census, memory or threads, comes out of RunCensus;
    // the sanitizers' leak check sees that no batch in flight is lost.
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    std::atomic<int> batches = 0;
    RunsSink sink;
    sink.format = [&](const CensusBatch&, std::string&) {
        if (++batches == 5) {
            throw std::bad_alloc();
        }
    };
    sink.write = [](std::string_view) { return true; };
    EXPECT_THROW(RunCensus({0, 1'000'000, 100, 3}, sink, stop, done), std::bad_alloc);
}

std::vector<int> StableOf(const SettleRule& rule)
{
    std::vector<int> stable;
    for (int v = 0; v < 256; ++v) {
        if (rule.stable[static_cast<std::size_t>(v)]) {
            stable.push_back(v);
        }
    }
    return stable;
}

TEST(SettledPool, TheWindowsStableValuesAreThoseAboveAllTheirNeighbours)
{
    // 25 and 231 are not: two flips reach 26 and 230, which score higher.
    const SettleRule& rule = WindowSettleRule();
    EXPECT_TRUE(rule.possible);
    EXPECT_TRUE(rule.stopsAtOptimum);
    EXPECT_EQ(StableOf(rule), (std::vector<int>{26, 77, 127, 128, 179, 180, 230, 232}));
}

struct RuleCase
{
    const char* name;
    SearchShape shape;
    bool possible;
    bool stopsAtOptimum;
    std::size_t stableCount; // how many values are stable, when possible

    friend void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }
};

class SettleRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(SettleRules, FollowTheShape)
{
    const RuleCase& c = GetParam();
    const SettleRule rule = MakeSettleRule(c.shape);
    EXPECT_EQ(rule.possible, c.possible);
    EXPECT_EQ(rule.stopsAtOptimum, c.stopsAtOptimum);
    if (c.possible) {
        EXPECT_EQ(StableOf(rule).size(), c.stableCount);
    }
    // Fewer chances to mutate never make fewer values stable.
    if (c.possible && c.shape.mutations > 0) {
        SearchShape fewer = c.shape;
        --fewer.mutations;
        const SettleRule less = MakeSettleRule(fewer);
        for (int v = 0; v < 256; ++v) {
            EXPECT_TRUE(!rule.stable[static_cast<std::size_t>(v)] ||
                        less.stable[static_cast<std::size_t>(v)])
                << v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SettleRules,
    testing::Values(
        // The grid's peaks under single flips: 15 values, of which two flips
        // leave 8 and three 5.
        RuleCase{"OneMutation", {.mutations = 1}, true, true, 15},
        RuleCase{"ThreeMutations", {.mutations = 3}, true, true, 5},
        RuleCase{"Window", {}, true, true, 8},
        // Without mutation a pool of one value stays, whatever it is.
        RuleCase{"NoMutation", {.mutations = 0}, true, true, 256},
        // Only 24 second children and the elite are certain: not 26 parents.
        RuleCase{"MoreParentsThanCertainRows", {.parents = 26}, false, true, 0},
        RuleCase{"NoElite", {.elites = 0}, true, false, 8},
        // No mating: copies of any one value stay so.
        RuleCase{"AllElites", {.elites = 50}, true, true, 256},
        RuleCase{
            "EightChances", {.populationSize = 256, .parents = 1, .mutations = 8}, true, true, 1}),
    [](const auto& test) { return test.param.name; });

TEST(SettledPool, StoppingThereChangesNoRun)
{
    // Run by run, with the stop and without it, the very same changes of the
    // best, generation of fitness 1 and final best; only fewer steps.
    const std::atomic<bool> stop = false;
    for (const std::uint32_t first : {0u, 86'300'000u, 4'294'947'296u}) {
        CensusBatch settling;
        CensusBatch full;
        settling.Run(first, 10'000, 300, stop, true);
        full.Run(first, 10'000, 300, stop, false);
        ASSERT_EQ(settling.Completed(), full.Completed());
        for (std::size_t i = 0; i < full.Completed(); ++i) {
            ASSERT_TRUE(std::equal(settling.ChangesBegin(i), settling.ChangesEnd(i),
                                   full.ChangesBegin(i), full.ChangesEnd(i),
                                   [](const BestChange& a, const BestChange& b) {
                                       return a.generation == b.generation && a.value == b.value;
                                   }))
                << "seed " << first + i;
            ASSERT_EQ(settling.OptimumGeneration(i), full.OptimumGeneration(i));
        }
        EXPECT_LT(settling.Steps() * 2, full.Steps()) << first;
    }
}

TEST(ScoreUnits, MeanIsTheExactQuotientRoundedOnce)
{
    const ScoreUnits& units = ScoreUnits::Get();
    for (int v = 0; v < 256; ++v) {
        ASSERT_EQ(units.Mean(units.Of(static_cast<Chromosome>(v)), 1),
                  GridFitness()[static_cast<std::size_t>(v)])
            << v;
    }
    // (1 + 1 + 0) / 3 is 2/3, whose nearest double is not 2 * (1 / 3.0).
    const UInt128 two = 2 * units.Of(128);
    EXPECT_EQ(units.Mean(two, 3), 2.0 / 3);
    EXPECT_EQ(units.Mean(0, 5), 0.0);
    EXPECT_EQ(units.Mean(two, 0), 0.0);
    // A sum of 2^32 - 1 scores of 1, the most a census can hold.
    EXPECT_EQ(units.Mean(units.Of(128) * 4294967295u, 4294967295u), 1.0);
}

} // namespace
} // namespace gapeaks
