#include "CensusPlot.h"

#include "ShapeText.h"

#include "PlotColors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace gapeaks {

std::string GroupDigits(std::uint64_t number)
{
    const std::string digits = std::to_string(number);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma before each group of three that has digits in front of it.
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[k]);
    }
    return grouped;
}

namespace {

// What the census covers, for the picture's title: "86,400,000 runs, seeds 0
// to 86,399,999, 100 generations each", the variant of the search when it is
// not the window's, and for a census that was stopped, where.
std::string Description(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
                        std::optional<std::uint32_t> stoppedBefore, const SearchShape& shape)
{
    const std::uint64_t lastSeed = firstSeed + runs - 1;
    std::string text = runs == 1 ? "1 run, seed " + GroupDigits(firstSeed)
                                 : GroupDigits(runs) + " runs, seeds " + GroupDigits(firstSeed) +
                                       " to " + GroupDigits(lastSeed);
    text += ", " + GroupDigits(static_cast<std::uint64_t>(generations)) +
            (generations == 1 ? " generation" : " generations") + (runs == 1 ? "" : " each");
    if (const std::string variant = ShapeNote(shape); !variant.empty()) {
        text += ", " + variant;
    }
    if (stoppedBefore) {
        text = "partial, stopped before seed " + GroupDigits(*stoppedBefore) + ": " + text;
    }
    return text;
}

} // namespace

CensusPlot::CensusPlot(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
                       std::optional<std::uint32_t> stoppedBefore, const SearchShape& shape)
    : runs_(static_cast<double>(runs))
{
    const bool logarithmic = generations > MaxLinearGenerations;
    const std::string xTitle = logarithmic ? "generation (logarithmic scale)" : "generation";
    const auto scale = logarithmic ? PlotPanel::Scale::Log : PlotPanel::Scale::Linear;

    found_.title = Description(runs, firstSeed, generations, stoppedBefore, shape);
    found_.xTitle = xTitle;
    found_.yTitle = "% of runs";
    found_.xScale = scale;
    found_.yMax = 100;
    found_.curves = {{"runs at fitness 1 (x = 0.5)", PlotColors::AtOptimum, {}}};

    distance_.title = "How far below 1 the mean best fitness stays";
    distance_.xTitle = xTitle;
    distance_.yTitle = "1 − mean best fitness";
    distance_.xScale = scale;
    distance_.yScale = PlotPanel::Scale::Log;
    distance_.curves = {{"all runs", PlotColors::MeanFitness, {}},
                        {"runs not at fitness 1", PlotColors::RestOfRuns, {}}};

    stuck_.title = "Where the runs not at fitness 1 are stuck: the peak their best stands on";
    stuck_.xTitle = xTitle;
    stuck_.yTitle = "% of runs";
    stuck_.xScale = scale;
    stuck_.yMax = 100;
    stuck_.style = PlotPanel::Style::StackedAreas;
    const char* const names[] = {"peak 0.1", "peak 0.3", "near 0.5", "peak 0.7", "peak 0.9"};
    for (std::size_t p = 0; p < PlotColors::Peaks.size(); ++p) {
        stuck_.curves.push_back({names[p], PlotColors::Peaks[p], {}});
    }
}

void CensusPlot::Add(const CensusRow& row)
{
    const auto percent = [this](std::uint64_t count) {
        return 100 * static_cast<double>(count) / runs_;
    };
    found_.x.push_back(row.generation);
    found_.curves[0].y.push_back(percent(row.atOptimum));

    // Every run at fitness 1 has a distance of 0, so all of the distance
    // belongs to the others; a census where every run is at fitness 1 has
    // none to show, and its curves run along the bottom edge.
    const double distance = std::max(0.0, 1 - row.meanBestFitness);
    const std::uint64_t rest = row.runs - row.atOptimum;
    distance_.x.push_back(row.generation);
    distance_.curves[0].y.push_back(distance);
    distance_.curves[1].y.push_back(
        rest == 0 ? 0 : distance * static_cast<double>(row.runs) / static_cast<double>(rest));

    // The runs at x = 0.5 itself are those of the top panel; the band of the
    // peak at 0.5 holds the others near it.
    stuck_.x.push_back(row.generation);
    for (std::size_t p = 0; p < row.peaks.size(); ++p) {
        const std::uint64_t count = p == 2 ? row.peaks[p] - row.atOptimum : row.peaks[p];
        stuck_.curves[p].y.push_back(percent(count));
    }
}

std::string CensusPlot::Write(int fd, PlotFormat format) &&
{
    // The logarithmic range spans the powers of ten around the curves.
    double low = 1;
    double high = 0;
    for (const PlotCurve& curve : distance_.curves) {
        for (const double y : curve.y) {
            if (y > 0) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
    }
    if (high > 0) {
        // Nudged outwards a little, so that the powers of ten at the ends
        // computed back from their logarithms still fall inside and keep
        // their labels.
        distance_.yMin = std::pow(10.0, std::floor(std::log10(low))) * (1 - 1e-9);
        distance_.yMax = std::pow(10.0, std::ceil(std::log10(high))) * (1 + 1e-9);
    } else {
        distance_.yMin = 1e-12;
        distance_.yMax = 1;
    }
    std::vector<PlotPanel> panels;
    panels.push_back(std::move(found_));
    panels.push_back(std::move(distance_));
    panels.push_back(std::move(stuck_));
    return WritePlot(fd, format, panels);
}

} // namespace gapeaks
