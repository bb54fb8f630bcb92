#include "TracePlot.h"

#include "PlotColors.h"
#include "ShapeText.h"
#include "TraceRun.h"

#include <utility>
#include <vector>

namespace gapeaks {

TracePlot::TracePlot(std::uint32_t seed, const SearchShape& shape) : seed_(seed), shape_(shape) {}

void TracePlot::Add(const GenerationRecord& row)
{
    generations_.push_back(row.generation);
    best_.push_back(row.bestFitness);
    mean_.push_back(row.meanFitness);
    bestX_.push_back(row.bestX);
    if (!optimumAt_ && row.bestFitness == 1.0) {
        optimumAt_ = row.generation;
    }
}

std::vector<PlotPanel> TracePlot::TakePanels()
{
    const std::int32_t last =
        generations_.empty() ? 0 : static_cast<std::int32_t>(generations_.back());
    const bool logarithmic = last > MaxLinearGenerations;
    const std::string xTitle = logarithmic ? "generation (logarithmic scale)" : "generation";

    std::vector<PlotMarker> reached;
    std::string outcome;
    if (optimumAt_) {
        reached.push_back({static_cast<double>(*optimumAt_),
                           "fitness 1 at generation " + std::to_string(*optimumAt_),
                           PlotColors::AtOptimum});
        outcome = "reaches fitness 1 at generation " + std::to_string(*optimumAt_);
    } else {
        outcome = "does not reach fitness 1 within " + std::to_string(last) +
                  (last == 1 ? " generation" : " generations");
    }

    PlotPanel fitness;
    const std::string variant = ShapeNote(shape_);
    fitness.title = "The run from seed " + std::to_string(seed_) +
                    (variant.empty() ? "" : " (" + variant + ")") + " " + outcome;
    fitness.xTitle = xTitle;
    fitness.yTitle = "fitness";
    fitness.xScale = logarithmic ? PlotPanel::Scale::Log : PlotPanel::Scale::Linear;
    fitness.x = generations_;
    fitness.curves = {{"best fitness", PlotColors::BestFitness, std::move(best_)},
                      {"mean fitness", PlotColors::MeanFitness, std::move(mean_)}};
    fitness.xMarkers = reached;

    PlotPanel place;
    place.title = "Where its best chromosome stands: x, among the five peaks";
    place.xTitle = xTitle;
    place.yTitle = "x of the best";
    place.xScale = fitness.xScale;
    place.x = std::move(generations_);
    place.curves = {{"x of the best", PlotColors::BestX, std::move(bestX_)}};
    const double peaks[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    const char* const names[] = {"peak 0.1", "peak 0.3", "peak 0.5 (fitness 1)", "peak 0.7",
                                 "peak 0.9"};
    for (std::size_t p = 0; p < PlotColors::Peaks.size(); ++p) {
        place.yMarkers.push_back({peaks[p], names[p], PlotColors::Peaks[p]});
    }
    // Named once, in the panel above.
    for (PlotMarker marker : reached) {
        marker.name.clear();
        place.xMarkers.push_back(marker);
    }
    return {fitness, place};
}

std::string TracePlot::Write(int fd, PlotFormat format) &&
{
    return WritePlot(fd, format, TakePanels());
}

} // namespace gapeaks
