/*
 * Gathers one count per combination of settings and turns the counts into a single panel of
 * percentages with a text alternative. Add only appends; Build does the ordering, so combinations
 * may come in any order. It takes the axes from the distinct values, fills zeroed curves from the
 * cells, and words the text in the order added.
 */
#include "SweepPicture.h"

#include "CensusPicture.h"
#include "FormatPercent.h"
#include "PlotColors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gapeaks {

namespace {

// The distinct values, ascending.
std::vector<double> Distinct(std::vector<double> values)
{
    // unique drops only adjacent equals, hence the sort first: 20, 10, 20 becomes 10, 20.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

SweepPicture::SweepPicture(std::vector<std::string> settings, std::uint64_t runs,
                           std::uint32_t firstSeed, std::int32_t generations)
    : settings_(std::move(settings)), runs_(runs), firstSeed_(firstSeed), generations_(generations)
{
}

void SweepPicture::Add(int first, int second, std::uint64_t atOptimum)
{
    cells_.push_back({first, second, atOptimum});
}

Picture SweepPicture::Build() const
{
    const bool two = settings_.size() == 2;
    std::vector<double> firsts;
    std::vector<double> seconds;
    for (const Cell& cell : cells_) {
        firsts.push_back(cell.first);
        seconds.push_back(two ? cell.second : 0);
    }
    firsts = Distinct(firsts);
    seconds = two ? Distinct(seconds) : std::vector<double>{0};

    PlotPanel panel;
    // Worked out in 64 bits, as runs_ is, so a high first seed does not wrap. Both ends count:
    // 1000 seeds from 1 end at 1000.
    const std::uint64_t lastSeed = firstSeed_ + runs_ - 1;
    panel.title = "Runs at fitness 1 by generation " + std::to_string(generations_) + ", by " +
                  settings_[0] + (two ? " and " + settings_[1] : "") + ": " + GroupDigits(runs_) +
                  (runs_ == 1 ? " seed, " : " seeds, ") + GroupDigits(firstSeed_) +
                  (runs_ == 1 ? "" : " to " + GroupDigits(lastSeed));
    panel.xTitle = settings_[0];
    panel.x = firsts;
    std::string text;
    if (two) {
        panel.subtitle = "the darker a cell, the more of its runs at fitness 1: white 0 %, "
                         "darkest 100 %";
        panel.style = PlotPanel::Style::Cells;
        panel.yTitle = settings_[1];
        panel.rows = seconds;
        panel.cellTop = 100;
        // The axis reaches half a step past the outermost values: 10, 20, 40 gives 5 to 50. A
        // single value has no step to halve and takes 0.5 either way.
        const double low =
            seconds.size() == 1 ? seconds[0] - 0.5 : seconds[0] - (seconds[1] - seconds[0]) / 2;
        const std::size_t n = seconds.size();
        const double high =
            n == 1 ? seconds[0] + 0.5 : seconds[n - 1] + (seconds[n - 1] - seconds[n - 2]) / 2;
        panel.yMin = low;
        panel.yMax = high;
        // One curve per row, in the order of panel.rows, so that a value's index in `seconds` is
        // also its curve's. A combination that was not added stays at 0.
        for (const double second : seconds) {
            panel.curves.push_back({settings_[1] + " " + std::to_string(static_cast<int>(second)),
                                    PlotColors::AtOptimum, std::vector<double>(firsts.size(), 0)});
        }
    } else {
        panel.yTitle = "% of runs";
        panel.yMax = 100;
        panel.curves.push_back(
            {"at fitness 1", PlotColors::AtOptimum, std::vector<double>(firsts.size(), 0)});
    }
    for (const Cell& cell : cells_) {
        // Every value looked up came from these same cells, so lower_bound lands on the value
        // itself.
        const auto at = [](const std::vector<double>& values, double v) {
            return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), v) -
                                            values.begin());
        };
        panel.curves[two ? at(seconds, cell.second) : 0].y[at(firsts, cell.first)] =
            100 * static_cast<double>(cell.atOptimum) / static_cast<double>(runs_);
        text += (text.empty() ? "" : "; ") + settings_[0] + " " + std::to_string(cell.first) +
                (two ? ", " + settings_[1] + " " + std::to_string(cell.second) : "") + ": " +
                FormatPercent(cell.atOptimum, runs_);
    }
    Picture picture;
    picture.title = panel.title;
    picture.text = panel.title + ". " + text + ".";
    picture.panels = {std::move(panel)};
    return picture;
}

} // namespace gapeaks
