/*
 * Turns a run's fitness values and a census's counts into named, coloured series of points for a
 * page's picture. CensusSeries walks the tally's rows once for the x values and again for each
 * line or edge, with PerGeneration dividing the counts by the number of runs. Each curve then goes
 * through ThinnedPoints, which cuts it down for the given number of columns. No state is kept
 * between calls.
 */
#include "PageSeries.h"

#include "PlotColors.h"
#include "Thinning.h"

#include <array>
#include <functional>

namespace gapeaks {

namespace {

// One value per generation of the census, share of its runs.
std::vector<double> PerGeneration(const CensusTally& tally,
                                  const std::function<std::uint64_t(const CensusRow&)>& count)
{
    std::vector<double> values;
    // With zero runs the division below would give no usable share, so CensusSeries returns before
    // it gets here.
    const auto runs = static_cast<double>(tally.Runs());
    tally.ForEachRow(
        [&](const CensusRow& row) { values.push_back(static_cast<double>(count(row)) / runs); });
    return values;
}

} // namespace

std::vector<double> ThinnedPoints(std::span<const double> x, std::span<const double> y,
                                  std::size_t columns)
{
    std::vector<double> points;
    // Both coordinates are taken at the same index, so a kept point is one of the given points,
    // not an average.
    for (const std::size_t k : ThinnedIndices(x, y, columns)) {
        points.push_back(x[k]);
        points.push_back(y[k]);
    }
    return points;
}

std::vector<PageSeries> TraceSeries(std::span<const double> generations,
                                    std::span<const double> best, std::span<const double> mean,
                                    std::size_t columns)
{
    return {
        {"best fitness", PlotColors::BestFitness, ThinnedPoints(generations, best, columns), {}},
        {"mean fitness", PlotColors::MeanFitness, ThinnedPoints(generations, mean, columns), {}}};
}

std::vector<PageSeries> CensusSeries(const CensusTally& tally, int panel, std::size_t columns)
{
    if (tally.Runs() == 0) {
        return {};
    }
    std::vector<double> generations;
    tally.ForEachRow([&](const CensusRow& row) { generations.push_back(row.generation); });
    if (panel == 0) {
        const auto share = PerGeneration(tally, [](const CensusRow& row) { return row.atOptimum; });
        return {{"share of runs at fitness 1",
                 PlotColors::AtOptimum,
                 ThinnedPoints(generations, share, columns),
                 {}}};
    }
    if (panel != 1) {
        return {};
    }
    static constexpr std::array<const char*, 5> names = {"peak 0.1", "peak 0.3", "peak 0.5",
                                                         "peak 0.7", "peak 0.9"};
    std::vector<PageSeries> bands;
    // The lowest band stands on y = 0, with one zero for each generation.
    std::vector<double> below(generations.size(), 0.0);
    std::vector<double> lowerEdge = ThinnedPoints(generations, below, columns);
    for (std::size_t p = 0; p < names.size(); ++p) {
        // The runs on this peak or one below it, so that each edge is a sum
        // of whole counts.
        const auto above = PerGeneration(tally, [p](const CensusRow& row) {
            std::uint64_t sum = 0;
            for (std::size_t q = 0; q <= p; ++q) {
                sum += row.peaks[q];
            }
            return sum;
        });
        std::vector<double> upperEdge = ThinnedPoints(generations, above, columns);
        // The upper edge is copied, since the next band needs it again as its lower edge. With 10
        // runs, 2 on the first peak and 3 on the second, the bands span 0 to 0.2 and 0.2 to 0.5.
        bands.push_back({names[p], PlotColors::Peaks[p], upperEdge, std::move(lowerEdge)});
        lowerEdge = std::move(upperEdge);
    }
    return bands;
}

} // namespace gapeaks
