// The cost of one generation against its irreducible part, the 100 fitness
// evaluations of its two rankings. The run ends by printing the ratio of the
// two medians, the figure to watch: it should stay at or below 1.25.
#include "Fitness.h"
#include "GeneticSearch.h"
#include "LinearCongruential.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace gapeaks;

void NextGeneration(benchmark::State& state)
{
    GeneticSearch search;
    LinearCongruential random(12345);
    search.InitPopulation(random);
    for (auto _ : state) {
        search.NextGeneration(random);
        benchmark::DoNotOptimize(search.RankList);
    }
}
BENCHMARK(NextGeneration);

void Fitness100(benchmark::State& state)
{
    // The same 100 arguments a step would score: two rankings of a live
    // population.
    GeneticSearch search;
    LinearCongruential random(12345);
    search.InitPopulation(random);
    for (int step = 0; step < 50; ++step) {
        search.NextGeneration(random);
    }
    double xs[100];
    for (int k = 1; k <= PopulationSize; ++k) {
        xs[k - 1] = search.Decode(k);
        xs[k + 49] = search.Decode(k);
    }
    for (auto _ : state) {
        for (double x : xs) {
            benchmark::DoNotOptimize(Fitness(x));
        }
    }
}
BENCHMARK(Fitness100);

void RankPopulation(benchmark::State& state)
{
    GeneticSearch search;
    LinearCongruential random(12345);
    search.InitPopulation(random);
    for (auto _ : state) {
        search.RankPopulation();
        benchmark::DoNotOptimize(search.RankList);
    }
}
BENCHMARK(RankPopulation);

// Prints as usual and keeps the median time of each benchmark.
class MedianKeeper final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Medians of several repetitions, unless the command line asks otherwise.
    std::string repetitions = "--benchmark_repetitions=9";
    std::vector<char*> args;
    args.reserve(static_cast<std::size_t>(argc) + 1);
    args.push_back(argv[0]);
    args.push_back(repetitions.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 2;
    }
    MedianKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto step = reporter.medians.find("NextGeneration");
    const auto scores = reporter.medians.find("Fitness100");
    if (step != reporter.medians.end() && scores != reporter.medians.end()) {
        std::printf("NextGeneration / 100 Fitness calls = %.3f (bar: 1.25)\n",
                    step->second / scores->second);
    }
    return 0;
}
