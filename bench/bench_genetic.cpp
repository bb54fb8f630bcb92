// The cost of one generation against the literal step that the tests keep
// as the reference: scores computed by Fitness at every use, two full
// rankings by minimum selection, genes as 32-bit integers. The run ends by
// printing the ratio of the two medians: how many times faster the step is.
#include "GeneticSearch.h"
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "SearchRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace gapeaks;

void NextGeneration(benchmark::State& state)
{
    SearchRun run(12345);
    for (auto _ : state) {
        run.Step();
        benchmark::DoNotOptimize(run.Search().RankList());
    }
}
BENCHMARK(NextGeneration);

void LiteralNextGeneration(benchmark::State& state)
{
    LiteralSearch search;
    LinearCongruential random(12345);
    search.InitPopulation(random);
    for (auto _ : state) {
        search.NextGeneration(random);
        benchmark::DoNotOptimize(search.rankList);
    }
}
BENCHMARK(LiteralNextGeneration);

void RankPopulation(benchmark::State& state)
{
    GeneticSearch search;
    search.SetPopulation(SearchRun(12345).Search().Population());
    for (auto _ : state) {
        search.RankPopulation();
        benchmark::DoNotOptimize(search.RankList());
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
    const auto literal = reporter.medians.find("LiteralNextGeneration");
    if (step != reporter.medians.end() && literal != reporter.medians.end()) {
        std::printf("literal step / NextGeneration = %.1f (times faster)\n",
                    literal->second / step->second);
    }
    return 0;
}
