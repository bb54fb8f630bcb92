// Every census engine against the literal search, run by run: the lockstep
// lanes on each instruction set this processor has, and the runs one by one,
// each on 1, 2 and 3 threads and for 0, 1, 7 and 300 generations, over
// 100,000 seeds spread over the clock's range and the ends of the 32-bit
// range. GAPEAKS_LOCKSTEP_SEEDS sets fewer for the sanitizer build.
//
// The literal runs cost far more than the census runs they check, so they
// are made once, on every core, and every engine's test reads them: the
// program is one test for ctest, all its cases in one process.
#include "Census.h"
#include "CensusBatch.h"
#include "Fitness.h"
#include "LaneRuns.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "Peaks.h"
#include "ScoreUnits.h"
#include "SettledPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace gapeaks {

void PrintTo(CensusEngine engine, std::ostream* out)
{
    *out << EngineName(engine);
}

namespace {

constexpr std::int32_t MostGenerations = 300;

struct SeedRange
{
    std::uint32_t first;
    std::uint32_t count;
};

// Ten blocks of consecutive seeds spread over 0 to 86399999, where the
// window's clock seeds lie, and a block up to 4294967295; 96 % and 4 % of
// the seeds.
std::vector<SeedRange> Ranges()
{
    std::uint32_t seeds = 100'000;
    if (const char* text = std::getenv("GAPEAKS_LOCKSTEP_SEEDS")) {
        seeds = static_cast<std::uint32_t>(std::max(100L, std::strtol(text, nullptr, 10)));
    }
    const std::uint32_t block = seeds * 96 / 1000;
    std::vector<SeedRange> ranges;
    for (std::uint32_t k = 0; k < 10; ++k) {
        ranges.push_back({k * 8'639'000u + k * 977u, block});
    }
    const std::uint32_t top = seeds - 10 * block;
    ranges.push_back({4294967295u - top + 1, top});
    return ranges;
}

// One run of the literal search, as the best of each generation up to the
// last one that can differ: once the best scores 1, or the pool is 25 copies
// of a value that stays for ever (which the census's own test of that stop
// checks against runs without it), every later generation repeats it.
std::vector<Chromosome> LiteralBests(std::uint32_t seed)
{
    LinearCongruential random(seed);
    LiteralSearch search;
    search.InitPopulation(random);
    search.RankPopulation();
    std::vector<Chromosome> bests;
    for (std::int32_t g = 0;; ++g) {
        const Ranking rankList = search.RankList();
        const ChromosomeTable population = search.Population();
        const Chromosome best = population[rankList[1]];
        bests.push_back(best);
        bool settled = WindowSettleRule().stable[best];
        for (int r = 2; r <= ParentPool && settled; ++r) {
            settled = population[rankList[r]] == best;
        }
        if (g == MostGenerations || Fitness(search.Decode(search.rankList[1])) == 1.0 || settled) {
            return bests;
        }
        search.NextGeneration(random);
    }
}

// A run as the census reports it, written out: its changes of best and the
// generation at which it reached fitness 1.
std::string RunText(std::uint32_t seed, const BestChange* begin, const BestChange* end,
                    std::int32_t optimum)
{
    std::string text = std::to_string(seed);
    text += ':';
    for (const BestChange* change = begin; change != end; ++change) {
        text += ' ';
        text += std::to_string(change->generation);
        text += '=';
        text += std::to_string(change->value);
    }
    text += " optimum ";
    text += std::to_string(optimum);
    text += '\n';
    return text;
}

// What the census must give for one range of seeds and one number of
// generations: the runs' text and the rows.
struct Case
{
    SeedRange range;
    std::int32_t generations = 0;
    std::string runs;
    std::vector<CensusRow> rows;
};

// The runs' text, written from the bests of each seed of the range.
std::string ExpectedRuns(const SeedRange& range, const std::vector<Chromosome>* bests,
                         std::int32_t generations)
{
    std::string text;
    for (std::uint32_t i = 0; i < range.count; ++i) {
        const std::vector<Chromosome>& best = bests[i];
        const auto last =
            std::min<std::size_t>(best.size() - 1, static_cast<std::size_t>(generations));
        std::vector<BestChange> changes;
        std::int32_t optimum = CensusBatch::NoOptimum;
        for (std::size_t g = 0; g <= last; ++g) {
            if (g == 0 || best[g] != best[g - 1]) {
                changes.push_back({static_cast<std::int32_t>(g), best[g]});
                if (GridFitness()[best[g]] == 1.0) {
                    optimum = static_cast<std::int32_t>(g);
                }
            }
        }
        text += RunText(range.first + i, changes.data(), changes.data() + changes.size(), optimum);
    }
    return text;
}

std::vector<CensusRow> ExpectedRows(const SeedRange& range, const std::vector<Chromosome>* bests,
                                    std::int32_t generations)
{
    std::vector<CensusRow> rows(static_cast<std::size_t>(generations) + 1);
    for (std::size_t g = 0; g < rows.size(); ++g) {
        rows[g].generation = static_cast<std::int32_t>(g);
        rows[g].runs = range.count;
        // At fitness 1, the sum of the best fitness, then the five peaks.
        rows[g].totals.resize(2 + Peaks.size());
    }
    for (std::uint32_t i = 0; i < range.count; ++i) {
        const std::vector<Chromosome>& best = bests[i];
        for (std::size_t g = 0; g < rows.size(); ++g) {
            const Chromosome value = best[std::min(g, best.size() - 1)];
            rows[g].totals[0] += GridFitness()[value] == 1.0 ? 1u : 0u;
            rows[g].totals[1] += ScoreUnits::Get().Of(value);
            rows[g].totals[2 + static_cast<std::size_t>(PeakOf(value))] += 1u;
        }
    }
    return rows;
}

// The literal runs of every seed, in range order, shared out among the
// cores in small blocks; each run is written by the thread that made it.
std::vector<std::vector<Chromosome>> LiteralRuns(const std::vector<SeedRange>& ranges)
{
    std::vector<std::uint32_t> seeds;
    for (const SeedRange& range : ranges) {
        for (std::uint32_t i = 0; i < range.count; ++i) {
            seeds.push_back(range.first + i);
        }
    }
    std::vector<std::vector<Chromosome>> bests(seeds.size());
    std::atomic<std::size_t> next = 0;
    constexpr std::size_t Block = 64;
    auto work = [&] {
        for (std::size_t from = next.fetch_add(Block); from < seeds.size();
             from = next.fetch_add(Block)) {
            for (std::size_t i = from; i < std::min(from + Block, seeds.size()); ++i) {
                bests[i] = LiteralBests(seeds[i]);
            }
        }
    };
    std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()) - 1);
    for (std::thread& thread : threads) {
        thread = std::thread(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return bests;
}

const std::vector<Case>& LiteralReference()
{
    static const std::vector<Case> cases = [] {
        const std::vector<SeedRange> ranges = Ranges();
        const std::vector<std::vector<Chromosome>> bests = LiteralRuns(ranges);
        std::vector<Case> made;
        std::size_t from = 0;
        for (const SeedRange& range : ranges) {
            for (const std::int32_t generations : {0, 1, 7, MostGenerations}) {
                made.push_back({range, generations,
                                ExpectedRuns(range, bests.data() + from, generations),
                                ExpectedRows(range, bests.data() + from, generations)});
            }
            from += range.count;
        }
        return made;
    }();
    return cases;
}

// The runs an engine steps at once.
int LanesOf(CensusEngine engine)
{
    int lanes = 1;
    for (const CensusEngineInfo& e : CensusEngines()) {
        lanes = e.engine == engine ? e.target->lanes : lanes;
    }
    return lanes;
}

class EveryEngine : public testing::TestWithParam<CensusEngine>
{
};

TEST_P(EveryEngine, AgreesRunByRunWithTheLiteralSearch)
{
    const CensusEngine engine = GetParam();
    if (!EngineAvailable(engine)) {
        GTEST_SKIP() << "this processor lacks " << EngineName(engine);
    }
    const std::atomic<bool> stop = false;
    for (const Case& expected : LiteralReference()) {
        const SeedRange& range = expected.range;
        for (const auto& [threads, fewestLanes] :
             {std::pair{1u, 0}, std::pair{2u, 0}, std::pair{3u, 0},
              std::pair{2u, LanesOf(engine) - 1}}) {
            SCOPED_TRACE("seeds from " + std::to_string(range.first) + ", " +
                         std::to_string(expected.generations) + " generations, " +
                         std::to_string(threads) + " threads, one at a time from " +
                         std::to_string(fewestLanes) + " lanes");
            std::string runs;
            RunsSink sink;
            sink.format = [](const CensusBatch& batch, std::string& out) {
                for (std::size_t i = 0; i < batch.Completed(); ++i) {
                    out += RunText(batch.FirstSeed() + static_cast<std::uint32_t>(i),
                                   batch.ChangesBegin(i), batch.ChangesEnd(i),
                                   batch.OptimumGeneration(i));
                }
            };
            sink.write = [&runs](std::string_view text) {
                runs += text;
                return true;
            };
            std::atomic<std::uint64_t> done = 0;
            CensusPlan plan{range.first, range.first + range.count - 1, expected.generations,
                            threads, engine};
            plan.fewestLanes = fewestLanes;
            const CensusResult result = RunCensus(plan, sink, stop, done);
            ASSERT_TRUE(result.complete);
            ASSERT_EQ(runs, expected.runs);
            std::vector<CensusRow> rows;
            result.tally.ForEachRow([&rows](const CensusRow& row) { rows.push_back(row); });
            ASSERT_EQ(rows.size(), expected.rows.size());
            for (std::size_t g = 0; g < rows.size(); ++g) {
                ASSERT_EQ(rows[g], expected.rows[g]) << g;
            }
        }
    }
}

TEST_P(EveryEngine, AStopWithinLongRunsKeepsAWholePrefix)
{
    // Runs of 100,000 generations that do not settle take long enough for a
    // stop to come while they are under way; what comes back is still the
    // runs of the seeds from the first up to some seed, with none missing.
    const CensusEngine engine = GetParam();
    if (!EngineAvailable(engine)) {
        GTEST_SKIP() << "this processor lacks " << EngineName(engine);
    }
    constexpr std::uint32_t First = 7000;
    for (const int fewestLanes : {0, LanesOf(engine) - 1}) {
        SCOPED_TRACE("one at a time from " + std::to_string(fewestLanes) + " lanes");
        std::atomic<bool> stop = false;
        std::atomic<std::uint64_t> done = 0;
        RunsSink sink;
        sink.format = [](const CensusBatch& batch, std::string& out) {
            out = std::to_string(batch.Completed());
        };
        std::uint64_t written = 0;
        sink.write = [&](std::string_view text) {
            written += std::stoull(std::string(text));
            stop = true;
            return true;
        };
        CensusPlan plan{First, First + 1'000'000, 100'000, 2, engine};
        plan.fewestLanes = fewestLanes;
        const CensusResult result = RunCensus(plan, sink, stop, done);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.tally.Runs(), written);
        EXPECT_EQ(result.nextSeed, First + written);
    }
}

// Every engine this build has, by its name in GAPEAKS_CENSUS_ENGINE.
std::vector<CensusEngine> BuiltEngines()
{
    std::vector<CensusEngine> engines;
    for (const CensusEngineInfo& engine : CensusEngines()) {
        engines.push_back(engine.engine);
    }
    return engines;
}

INSTANTIATE_TEST_SUITE_P(Engines, EveryEngine, testing::ValuesIn(BuiltEngines()),
                         [](const auto& test) {
                             std::string name;
                             for (const CensusEngineInfo& engine : CensusEngines()) {
                                 if (engine.engine == test.param) {
                                     name = engine.key;
                                 }
                             }
                             name.erase(std::remove_if(name.begin(), name.end(),
                                                       [](char c) {
                                                           return !std::isalnum(
                                                               static_cast<unsigned char>(c));
                                                       }),
                                        name.end());
                             return name;
                         });

} // namespace
} // namespace gapeaks
