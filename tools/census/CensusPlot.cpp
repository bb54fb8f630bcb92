#include "CensusPlot.h"

#include "PlotColors.h"

#include <array>
#include <cstddef>
#include <utility>

namespace gapeaks {

std::string WriteCensusPlot(int fd, PlotFormat format, const std::vector<CensusRow>& rows)
{
    const auto runs = static_cast<double>(rows.front().runs);
    std::vector<double> generation;
    std::vector<double> atOptimum;
    std::array<std::vector<double>, 5> onPeak;
    for (const CensusRow& row : rows) {
        generation.push_back(row.generation);
        atOptimum.push_back(static_cast<double>(row.atOptimum) / runs);
        for (std::size_t p = 0; p < onPeak.size(); ++p) {
            onPeak[p].push_back(static_cast<double>(row.peaks[p]) / runs);
        }
    }
    const std::string of = " of " + std::to_string(rows.front().runs) + " runs";

    PlotPanel found;
    found.title = "How many runs have found fitness 1 (x = 0.5)," + of;
    found.xTitle = "generation";
    found.yTitle = "share of runs";
    found.x = generation;
    found.curves = {{"share of runs at fitness 1", PlotColors::AtOptimum, std::move(atOptimum)}};

    PlotPanel spread;
    spread.title = "Where the runs' best chromosomes stand";
    spread.xTitle = "generation";
    spread.yTitle = "share of runs";
    spread.style = PlotPanel::Style::StackedAreas;
    spread.x = std::move(generation);
    const char* const names[] = {"peak 0.1", "peak 0.3", "peak 0.5", "peak 0.7", "peak 0.9"};
    for (std::size_t p = 0; p < onPeak.size(); ++p) {
        spread.curves.push_back({names[p], PlotColors::Peaks[p], std::move(onPeak[p])});
    }
    return WritePlot(fd, format, {found, spread});
}

} // namespace gapeaks
