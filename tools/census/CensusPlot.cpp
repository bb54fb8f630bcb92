#include "CensusPlot.h"

#include "PlotColors.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace gapeaks {

CensusPlot::CensusPlot(std::uint64_t runs) : runs_(static_cast<double>(runs))
{
    found_.title =
        "How many runs have found fitness 1 (x = 0.5), of " + std::to_string(runs) + " runs";
    found_.xTitle = "generation";
    found_.yTitle = "share of runs";
    found_.curves = {{"share of runs at fitness 1", PlotColors::AtOptimum, {}}};

    spread_.title = "Where the runs' best chromosomes stand";
    spread_.xTitle = "generation";
    spread_.yTitle = "share of runs";
    spread_.style = PlotPanel::Style::StackedAreas;
    const char* const names[] = {"peak 0.1", "peak 0.3", "peak 0.5", "peak 0.7", "peak 0.9"};
    for (std::size_t p = 0; p < PlotColors::Peaks.size(); ++p) {
        spread_.curves.push_back({names[p], PlotColors::Peaks[p], {}});
    }
}

void CensusPlot::Add(const CensusRow& row)
{
    found_.x.push_back(row.generation);
    found_.curves[0].y.push_back(static_cast<double>(row.atOptimum) / runs_);
    spread_.x.push_back(row.generation);
    for (std::size_t p = 0; p < row.peaks.size(); ++p) {
        spread_.curves[p].y.push_back(static_cast<double>(row.peaks[p]) / runs_);
    }
}

std::string CensusPlot::Write(int fd, PlotFormat format) &&
{
    std::vector<PlotPanel> panels;
    panels.push_back(std::move(found_));
    panels.push_back(std::move(spread_));
    return WritePlot(fd, format, panels);
}

} // namespace gapeaks
