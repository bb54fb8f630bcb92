// How fast the census runs seeds, against the literal search that the tests
// keep as their reference, and on one thread against two:
//
//   bench_census [seeds]     (default 200000; the literal version runs the first 2 %)
//
// A run is what the census does for a seed: seed the generator, draw the
// first population, rank it, then step until the best fitness is exactly 1
// or the 100th generation. The literal version runs the very same seeds the
// same way, but with Fitness computed at every use, two full rankings by
// minimum selection per step and eight 32-bit genes per chromosome. Each
// figure is the median of five rounds, the rounds taken in turns so that a
// change in the machine's load touches all of them alike. Prints:
//
//   runs per second of each, and the ratios census(1 thread) / literal and
//   census(2 threads) / census(1 thread).
#include "Census.h"
#include "Decimal.h"
#include "Fitness.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace gapeaks;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t Generations = 100;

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

double CensusRunsPerSecond(std::uint32_t seeds, unsigned threads)
{
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    const auto start = Clock::now();
    const CensusResult result = RunCensus({0, seeds - 1, Generations, threads}, {}, stop, done);
    const double seconds = Seconds(start);
    if (!result.complete) {
        std::fputs("bench_census: the census did not complete\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    return seeds / seconds;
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    std::vector<double> literal, one, two;
    for (int round = 0; round < 5; ++round) {
        literal.push_back(LiteralRunsPerSecond(literalSeeds));
        one.push_back(CensusRunsPerSecond(seeds, 1));
        two.push_back(CensusRunsPerSecond(seeds, 2));
    }
    std::printf("seeds 0 to %u (literal: 0 to %u), %d generations, medians of 5 rounds\n",
                seeds - 1, literalSeeds - 1, Generations);
    std::printf("literal search:      %12.0f runs/s\n", Median(literal));
    std::printf("census, 1 thread:    %12.0f runs/s\n", Median(one));
    std::printf("census, 2 threads:   %12.0f runs/s\n", Median(two));
    std::printf("census(1 thread) / literal     = %6.1f (target 30)\n",
                Median(one) / Median(literal));
    std::printf("census(2 threads) / (1 thread) = %6.2f (target 1.8 on two cores)\n",
                Median(two) / Median(one));
    return EXIT_SUCCESS;
}
