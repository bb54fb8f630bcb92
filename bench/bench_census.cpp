// How fast the census runs seeds: each engine on one thread in turn (the
// lanes of each instruction set, and the kernel with one lane, the runs one
// at a time), against the census before the early stop and the lanes (each
// seed's SearchRun stepped to fitness 1 or its last generation), against the
// literal search that the tests keep as their reference, and on one thread
// against two:
//
//   bench_census [seeds]     (default 200000; the literal version runs the first 2 %)
//
// A run is what the census does for a seed: seed the generator, draw the
// first population, rank it, then step until the best fitness is exactly 1,
// its pool has settled for ever, or the 100th generation. The literal version
// runs the very same seeds the same way, but with Fitness computed at every
// use, two full rankings by minimum selection per step and eight 32-bit genes
// per chromosome, and no early stop. Each figure is the median of five
// rounds, the rounds taken in turns so that a change in the machine's load
// touches all of them alike. Prints runs per second of each, their ratios,
// and the share of generation steps that the early stop saves.
//
// Then the census with --diversity against the default, engine by engine.
//
// Then long runs: 10,000 seeds at 10,000, 100,000 and 1,000,000 generations,
// where a few runs go on long after the others have ended. On one thread the
// automatic engine against the runs one at a time (timed seed by seed, which
// also finds the longest run) and against the widest lanes kept to their
// end; on every core against the least time the seeds can take there, the
// longer of their time on one thread shared out and their longest run.
// Seconds, the median and the least of three rounds.
#include "Census.h"
#include "CensusBatch.h"
#include "Decimal.h"
#include "Fitness.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "SearchRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace gapeaks;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t Generations = 100;
constexpr std::uint32_t BatchSeeds = 10'000;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double LiteralRunsPerSecond(std::uint32_t seeds)
{
    const auto start = Clock::now();
    double sink = 0;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        LinearCongruential random(seed);
        LiteralSearch search;
        search.InitPopulation(random);
        search.RankPopulation();
        for (std::int32_t g = 1;
             g <= Generations && Fitness(search.Decode(search.rankList[1])) != 1.0; ++g) {
            search.NextGeneration(random);
        }
        sink += search.Decode(search.rankList[1]);
    }
    const double seconds = Seconds(start);
    if (sink < 0) {
        std::puts(""); // keeps the runs from being optimised away
    }
    return seeds / seconds;
}

double CensusRunsPerSecond(std::uint32_t seeds, unsigned threads, CensusEngine engine,
                           const SearchShape& shape = {}, bool diversity = false)
{
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    const auto start = Clock::now();
    CensusPlan plan{0, seeds - 1, Generations, threads, engine};
    plan.shape = shape;
    if (diversity) {
        plan.columns = CensusColumns({}, {}, shape.populationSize);
    }
    const CensusResult result = RunCensus(plan, {}, stop, done);
    const double seconds = Seconds(start);
    if (!result.complete) {
        std::fputs("bench_census: the census did not complete\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    return seeds / seconds;
}

// The runs one by one in batches on this thread; returns the steps taken.
std::uint64_t RunBatches(std::uint32_t seeds, bool settle, CensusEngine engine,
                         const SearchShape& shape = {})
{
    const std::atomic<bool> stop = false;
    CensusBatch batch;
    std::uint64_t steps = 0;
    for (std::uint32_t first = 0; first < seeds; first += BatchSeeds) {
        batch.Run(first, std::min(BatchSeeds, seeds - first), Generations, stop, settle, engine,
                  shape);
        steps += batch.Steps();
    }
    return steps;
}

// The census before the early stop and the lanes: each seed's run stepped
// by the window's own SearchRun until its best is at fitness 1 or its last
// generation.
double WithoutStopRunsPerSecond(std::uint32_t seeds)
{
    const auto start = Clock::now();
    unsigned sink = 0;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        SearchRun run(seed);
        for (std::int32_t g = 1; g <= Generations && run.BestFitness() != 1.0; ++g) {
            run.Step();
        }
        sink += run.Best();
    }
    const double seconds = Seconds(start);
    if (sink == 1) {
        std::puts(""); // keeps the runs from being optimised away
    }
    return seeds / seconds;
}

// The census of the seeds 0 to seeds - 1, in seconds.
double CensusSeconds(std::uint32_t seeds, std::int32_t generations, unsigned threads,
                     CensusEngine engine)
{
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    const auto start = Clock::now();
    const CensusResult result =
        RunCensus({0, seeds - 1, generations, threads, engine}, {}, stop, done);
    const double seconds = Seconds(start);
    if (!result.complete) {
        std::fputs("bench_census: the census did not complete\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    return seconds;
}

// The seeds run one at a time, each in a batch of its own: their seconds in
// all, and those of the longest.
std::pair<double, double> OneByOneSeconds(std::uint32_t seeds, std::int32_t generations)
{
    const std::atomic<bool> stop = false;
    CensusBatch batch;
    double total = 0;
    double longest = 0;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const auto start = Clock::now();
        batch.Run(seed, 1, generations, stop, true, CensusEngine::OneByOne);
        const double seconds = Seconds(start);
        total += seconds;
        longest = std::max(longest, seconds);
    }
    return {total, longest};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string MedianAndLeast(const std::vector<double>& values)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f (%.2f)", Median(values),
                  *std::min_element(values.begin(), values.end()));
    return text;
}

void LongRuns(CensusEngine widest)
{
    constexpr std::uint32_t Seeds = 10'000;
    const unsigned cores = CensusThreads(0);
    std::printf("\nlong runs: seeds 0 to %u, seconds, median (least) of 3 rounds\n", Seeds - 1);
    std::printf("%11s %13s %13s %13s %13s %13s %13s\n", "generations", "automatic", "one by one",
                "lanes to end", "longest run", "all cores", "least there");
    for (const std::int32_t generations : {10'000, 100'000, 1'000'000}) {
        std::vector<double> automatic, alone, lanes, longest, all, least;
        for (int round = 0; round < 3; ++round) {
            automatic.push_back(CensusSeconds(Seeds, generations, 1, CensusEngine::Automatic));
            const auto [total, most] = OneByOneSeconds(Seeds, generations);
            alone.push_back(total);
            longest.push_back(most);
            lanes.push_back(CensusSeconds(Seeds, generations, 1, widest));
            all.push_back(CensusSeconds(Seeds, generations, cores, CensusEngine::Automatic));
            least.push_back(std::max(automatic.back() / cores, most));
        }
        std::printf("%11d %13s %13s %13s %13s %13s %13s\n", generations,
                    MedianAndLeast(automatic).c_str(), MedianAndLeast(alone).c_str(),
                    MedianAndLeast(lanes).c_str(), MedianAndLeast(longest).c_str(),
                    MedianAndLeast(all).c_str(), MedianAndLeast(least).c_str());
    }
    std::printf("1 thread: the automatic engine, the runs one at a time and the widest lanes (%s)\n"
                "kept to the end of their runs; %u threads: the automatic engine, and the least\n"
                "time there, the longer of its time on 1 thread over %u and the longest run.\n",
                std::string(EngineName(widest)).c_str(), cores, cores);
}

// A count of seeds in plain decimal, at least one.
bool ReadSeeds(const char* text, std::uint32_t& seeds)
{
    const auto count = ParseDecimal(text, std::numeric_limits<std::uint32_t>::max());
    if (!count || *count == 0) {
        return false;
    }
    seeds = static_cast<std::uint32_t>(*count);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    std::uint32_t seeds = 200000;
    if (argc > 2 || (argc == 2 && !ReadSeeds(argv[1], seeds))) {
        std::fputs("usage: bench_census [SEEDS]   (1 to 4294967295, default 200000)\n", stderr);
        return 2;
    }
    const std::uint32_t literalSeeds = std::max<std::uint32_t>(1, seeds / 50);

    std::vector<CensusEngine> engines;
    for (const CensusEngine engine : {CensusEngine::OneByOne, CensusEngine::Baseline,
                                      CensusEngine::Avx2, CensusEngine::Avx512}) {
        if (EngineAvailable(engine)) {
            engines.push_back(engine);
        }
    }
    const CensusEngine best = ResolveEngine(CensusEngine::Automatic);

    // The threads are compared over ten times the seeds: the fastest engine
    // runs the default count in a tenth of a second, in which starting the
    // threads and the last batch's wait weigh.
    const std::uint32_t threadSeeds =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{seeds} * 10, 0xFFFFFFFFu));
    // A variant twice the window's size: the README promises its census at
    // most four times the default's time on the same seeds.
    const SearchShape doubled{.populationSize = 100, .parents = 50};
    // The operators, with their targets against the window's time on the
    // same seeds: a tournament of two with two-point crossover at most 3
    // times, the roulette over all 50 positions and a rate of 0.01 per gene
    // at most 4 times.
    struct Operators
    {
        const char* name;
        SearchShape shape;
        double target;
        std::vector<double> runs;
    };
    std::vector<Operators> operators = {
        {"tournament 2, two-point",
         {.selection = Selection::Tournament, .crossover = Crossover::TwoPoint},
         3,
         {}},
        {"roulette, parents 50", {.parents = 50, .selection = Selection::Roulette}, 4, {}},
        {"mutation rate 0.01", {.mutationRate = 10}, 4, {}},
    };
    std::vector<double> literal, withoutStop, oneMany, two, bestDoubled;
    std::vector<std::vector<double>> one(engines.size());
    std::vector<std::vector<double>> diversity(engines.size());
    for (int round = 0; round < 5; ++round) {
        literal.push_back(LiteralRunsPerSecond(literalSeeds));
        withoutStop.push_back(WithoutStopRunsPerSecond(seeds));
        for (std::size_t e = 0; e < engines.size(); ++e) {
            one[e].push_back(CensusRunsPerSecond(seeds, 1, engines[e]));
            diversity[e].push_back(CensusRunsPerSecond(seeds, 1, engines[e], {}, true));
        }
        bestDoubled.push_back(CensusRunsPerSecond(seeds, 1, best, doubled));
        for (Operators& o : operators) {
            o.runs.push_back(CensusRunsPerSecond(seeds, 1, best, o.shape));
        }
        oneMany.push_back(CensusRunsPerSecond(threadSeeds, 1, best));
        two.push_back(CensusRunsPerSecond(threadSeeds, 2, best));
    }

    const std::uint64_t allSteps = RunBatches(seeds, false, CensusEngine::OneByOne);
    const std::uint64_t stoppedSteps = RunBatches(seeds, true, CensusEngine::OneByOne);

    std::printf("seeds 0 to %u (literal: 0 to %u), %d generations, medians of 5 rounds\n",
                seeds - 1, literalSeeds - 1, Generations);
    std::printf("literal search:                %12.0f runs/s\n", Median(literal));
    std::printf("before the early stop & lanes: %12.0f runs/s\n", Median(withoutStop));
    double oneByOne = 0;
    double bestOne = 0;
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const std::string name = std::string(EngineName(engines[e])) + ", 1 thread:";
        std::printf("%-31s%12.0f runs/s\n", name.c_str(), Median(one[e]));
        if (engines[e] == CensusEngine::OneByOne) {
            oneByOne = Median(one[e]);
        }
        if (engines[e] == best) {
            bestOne = Median(one[e]);
        }
    }
    const std::string bestTwo = std::string(EngineName(best)) + ", 2 threads:";
    std::printf("%-31s%12.0f runs/s\n", bestTwo.c_str(), Median(two));
    std::printf("early stop: %llu of %llu steps saved (%.1f %%)\n",
                static_cast<unsigned long long>(allSteps - stoppedSteps),
                static_cast<unsigned long long>(allSteps),
                100.0 * static_cast<double>(allSteps - stoppedSteps) /
                    static_cast<double>(allSteps));
    for (std::size_t e = 0; e < engines.size(); ++e) {
        if (engines[e] == CensusEngine::OneByOne) {
            continue;
        }
        const double ratio = Median(one[e]) / oneByOne;
        const double target = engines[e] == CensusEngine::Avx512 ? 12
                              : engines[e] == CensusEngine::Avx2 ? 6
                                                                 : 0;
        std::printf("%-14s / one by one (1 thread) = %6.2f, / no early stop = %6.2f",
                    std::string(EngineName(engines[e])).c_str(), ratio,
                    Median(one[e]) / Median(withoutStop));
        if (target > 0) {
            std::printf("   (target %.0f against no early stop, the census before the lanes)",
                        target);
        }
        std::printf("\n");
    }
    // The diversity runs every run to its last generation and counts every
    // population: at most 4 times the default census's time, engine by engine.
    for (std::size_t e = 0; e < engines.size(); ++e) {
        std::printf("--diversity, %s, 1 thread: %.0f runs/s, time / the default's = %6.2f (target "
                    "at most 4)\n",
                    std::string(EngineName(engines[e])).c_str(), Median(diversity[e]),
                    Median(one[e]) / Median(diversity[e]));
    }
    std::printf("population 100, parents 50, %s, 1 thread: %.0f runs/s\n",
                std::string(EngineName(best)).c_str(), Median(bestDoubled));
    std::printf("time of population 100 / the window's = %6.2f (target at most 4)\n",
                bestOne / Median(bestDoubled));
    // The steps each search takes over the seeds, so that the time of a
    // step can be told from the number of steps the early stops leave.
    const std::uint64_t windowSteps = RunBatches(seeds, true, best);
    for (const Operators& o : operators) {
        const std::uint64_t steps = RunBatches(seeds, true, best, o.shape);
        const double perRun = bestOne / Median(o.runs);
        std::printf("%s, %s, 1 thread: %.0f runs/s, time / the window's = %6.2f (target at most "
                    "%.0f); steps / the window's = %6.2f, time of a step / the window's = %6.2f\n",
                    o.name, std::string(EngineName(best)).c_str(), Median(o.runs), perRun, o.target,
                    static_cast<double>(steps) / static_cast<double>(windowSteps),
                    perRun * static_cast<double>(windowSteps) / static_cast<double>(steps));
    }
    std::printf("census(1 thread) / literal         = %6.1f\n", bestOne / Median(literal));
    std::printf("census(2 threads) / (1 thread)     = %6.2f (target 1.9 on two cores; seeds 0 to "
                "%u)\n",
                Median(two) / Median(oneMany), threadSeeds - 1);
    std::fflush(stdout);
    LongRuns(best);
    return EXIT_SUCCESS;
}
