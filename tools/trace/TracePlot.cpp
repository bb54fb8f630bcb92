#include "TracePlot.h"

#include "PlotColors.h"
#include "TraceRun.h"

namespace gapeaks {

void TracePlot::Add(const TraceRow& row)
{
    generations_.push_back(row.generation);
    best_.push_back(row.bestFitness);
    mean_.push_back(row.meanFitness);
}

std::string TracePlot::Write(int fd, PlotFormat format) const
{
    PlotPanel panel;
    panel.title = "Best and mean fitness of the run from seed " + std::to_string(seed_);
    panel.xTitle = "generation";
    panel.yTitle = "fitness";
    panel.x = generations_;
    panel.curves = {{"best fitness", PlotColors::BestFitness, best_},
                    {"mean fitness", PlotColors::MeanFitness, mean_}};
    return WritePlot(fd, format, {panel});
}

} // namespace gapeaks
