#include "TracePlot.h"

#include "PlotColors.h"
#include "TraceRun.h"

#include <utility>
#include <vector>

namespace gapeaks {

TracePlot::TracePlot(std::uint32_t seed)
{
    panel_.title = "Best and mean fitness of the run from seed " + std::to_string(seed);
    panel_.xTitle = "generation";
    panel_.yTitle = "fitness";
    panel_.curves = {{"best fitness", PlotColors::BestFitness, {}},
                     {"mean fitness", PlotColors::MeanFitness, {}}};
}

void TracePlot::Add(const TraceRow& row)
{
    panel_.x.push_back(row.generation);
    panel_.curves[0].y.push_back(row.bestFitness);
    panel_.curves[1].y.push_back(row.meanFitness);
}

std::string TracePlot::Write(int fd, PlotFormat format) &&
{
    std::vector<PlotPanel> panels;
    panels.push_back(std::move(panel_));
    return WritePlot(fd, format, panels);
}

} // namespace gapeaks
