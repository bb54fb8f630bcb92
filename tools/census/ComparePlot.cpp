#include "ComparePlot.h"

#include "CensusPlot.h"
#include "PlotColors.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gapeaks {

ComparePlot::ComparePlot(std::string first, std::string second, std::uint64_t runs,
                         std::uint32_t firstSeed, std::int32_t generations)
    : runs_(static_cast<double>(runs))
{
    // The generation axis is the census picture's.
    const bool logarithmic = generations > CensusPlot::MaxLinearGenerations;
    const std::string xTitle = logarithmic ? "generation (logarithmic scale)" : "generation";
    const auto scale = logarithmic ? PlotPanel::Scale::Log : PlotPanel::Scale::Linear;
    const std::uint64_t lastSeed = firstSeed + runs - 1;

    found_.title =
        "Runs at fitness 1, seed by seed under two settings: " + GroupDigits(runs) +
        (runs == 1 ? " seed, " + GroupDigits(firstSeed)
                   : " seeds, " + GroupDigits(firstSeed) + " to " + GroupDigits(lastSeed));
    found_.xTitle = xTitle;
    found_.yTitle = "% of runs";
    found_.xScale = scale;
    found_.yMax = 100;
    found_.curves = {{"first: " + first, PlotColors::FirstSetting, {}},
                     {"second: " + second, PlotColors::SecondSetting, {}}};

    changed_.title = "The runs that changed sides: at fitness 1 under one setting only";
    changed_.xTitle = xTitle;
    changed_.yTitle = "% of runs";
    changed_.xScale = scale;
    changed_.curves = {{"under the first only", PlotColors::FirstSetting, {}},
                       {"under the second only", PlotColors::SecondSetting, {}}};
}

void ComparePlot::Add(const CompareRow& row)
{
    const auto percent = [this](std::uint64_t count) {
        return 100 * static_cast<double>(count) / runs_;
    };
    found_.x.push_back(row.generation);
    found_.curves[0].y.push_back(percent(row.both + row.firstOnly));
    found_.curves[1].y.push_back(percent(row.both + row.secondOnly));
    changed_.x.push_back(row.generation);
    changed_.curves[0].y.push_back(percent(row.firstOnly));
    changed_.curves[1].y.push_back(percent(row.secondOnly));
}

std::string ComparePlot::Write(int fd, PlotFormat format) &&
{
    // The changes are a few per cent at most, which a fixed 0 to 100 would
    // flatten: the axis ends at the next of 1, 2 or 5 times a power of ten.
    double high = 0;
    for (const PlotCurve& curve : changed_.curves) {
        for (const double y : curve.y) {
            high = std::max(high, y);
        }
    }
    double top = 0.01;
    for (double power = 0.01; top < high && top < 100; power *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            top = step * power;
            if (top >= high) {
                break;
            }
        }
    }
    changed_.yMax = std::min(top, 100.0);
    std::vector<PlotPanel> panels;
    panels.push_back(std::move(found_));
    panels.push_back(std::move(changed_));
    return WritePlot(fd, format, panels);
}

} // namespace gapeaks
