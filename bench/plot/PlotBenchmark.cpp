// A census picture of a million generations: the share of runs at fitness 1
// as a line and the runs' best chromosomes over the five peaks as stacked
// bands, written as PNG and as SVG. Each drawing should take a second or two
// at most.
#include "Plot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

// Builds both panels over generations 0 to the given count, hence one point more than generations.
// The generator's seed is fixed, so each run of the program draws the same data.
std::vector<gapeaks::PlotPanel> CensusPanels(std::size_t generations)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    gapeaks::PlotPanel solved;
    solved.title = "Runs at fitness 1";
    solved.xTitle = "generation";
    solved.yTitle = "share of runs";
    // Copied before the points and curves are filled in, so only the titles carry over; the
    // panel's own title and style then replace the copied ones.
    gapeaks::PlotPanel peaks = solved;
    peaks.title = "Best chromosomes by peak";
    peaks.style = gapeaks::PlotPanel::Style::StackedAreas;

    const std::size_t n = generations + 1;
    solved.x.resize(n);
    solved.curves = {{"fitness 1", 0xd62728, std::vector<double>(n)}};
    const std::uint32_t colours[] = {0x1b9e77, 0xd95f02, 0x7570b3, 0xe7298a, 0x66a61e};
    for (int p = 0; p < 5; ++p) {
        peaks.curves.push_back(
            {"peak " + std::to_string(p + 1), colours[p], std::vector<double>(n)});
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n);
        solved.x[k] = static_cast<double>(k);
        // The noise is at least -0.01, so the 0.02 keeps the share above zero at generation 0; the
        // cap holds it at 1 near the end, where t comes close to 1.
        solved.curves[0].y[k] = std::min(1.0, t + noise(random) + 0.02);
        // Added to the first band and taken from the second, so the five shares still sum to 1: a
        // drift of 0.05 gives 0.25 + 0.15 + 0.6. It stays below 0.11, so no band turns negative.
        const double drift = 0.1 * t + noise(random);
        const double shares[] = {0.2 + drift, 0.2 - drift, 0.2, 0.2, 0.2};
        for (std::size_t p = 0; p < 5; ++p) {
            peaks.curves[p].y[k] = shares[p];
        }
    }
    peaks.x = solved.x;
    return {solved, peaks};
}

const std::vector<gapeaks::PlotPanel>& Census()
{
    // Built at the first call, which main makes before it starts its clock, so no timing includes
    // making the data.
    static const std::vector<gapeaks::PlotPanel> panels = CensusPanels(1'000'000);
    return panels;
}

void BM_CensusPicture(benchmark::State& state, gapeaks::PlotFormat format)
{
    // Writing to the null device keeps the disk's speed out of the figures.
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        const std::string reason = gapeaks::WritePlot(fd, format, Census());
        if (!reason.empty()) {
            state.SkipWithError(reason.c_str());
        }
    }
    close(fd);
}
// One drawing per repetition, so the reported median is taken over five single drawings.
BENCHMARK_CAPTURE(BM_CensusPicture, png, gapeaks::PlotFormat::Png)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_CensusPicture, svg, gapeaks::PlotFormat::Svg)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char* argv[])
{
    // What a tool pays for its one picture: the first also makes the
    // offscreen application.
    const std::vector<gapeaks::PlotPanel>& panels = Census();
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const std::string reason = gapeaks::WritePlot(fd, gapeaks::PlotFormat::Png, panels);
    const std::chrono::duration<double, std::milli> first =
        std::chrono::steady_clock::now() - start;
    close(fd);
    if (!reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    std::printf("first census picture, application included: %.0f ms\n", first.count());

    // Runs after the first picture, so the repeated figures leave out the making of the
    // application.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
