#include "AxisTicks.h"

#include "AxisFit.h"
#include "PanelDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gapeaks {

namespace {

// The multiples of a round step from lo to hi, labelled with the decimals
// the step needs.
std::vector<AxisTick> RoundSteps(double lo, double hi, double length, double minSpacing,
                                 double minInterval)
{
    std::vector<AxisTick> ticks;
    const auto round = RoundTicks(hi - lo, length, minSpacing, minInterval);
    if (!round) {
        return ticks;
    }
    const double step = round->interval;
    // Up to a rounding error of the division, both ends included.
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + 1e-9 * step; ++k) {
        // Plus zero, so that a zero comes out without a minus sign.
        const double value = k * step + 0.0;
        char label[64];
        std::snprintf(label, sizeof label, "%.*f", round->decimals, value);
        ticks.push_back({value, label});
    }
    return ticks;
}

// 0, then the values of 1, 2 and 5 times the powers of ten up to `max`.
std::vector<double> RoundValuesUpTo(double max)
{
    std::vector<double> values{0};
    for (double decade = 1; decade <= max; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (step * decade <= max) {
                values.push_back(step * decade);
            }
        }
    }
    return values;
}

} // namespace

TickMarks XTicks(const PlotPanel& panel, double length, const LabelWidth& width)
{
    TickMarks marks;
    const AxisSpan span = XSpan(panel);
    if (panel.xScale == PlotPanel::Scale::Linear) {
        // Generations are whole numbers: no ticks between them.
        const bool whole = std::all_of(panel.x.begin(), panel.x.end(),
                                       [](double v) { return std::floor(v) == v; });
        marks.labelled = RoundSteps(span.first, span.last, length, MinTickSpacingX, whole ? 1 : 0);
        return marks;
    }
    const double extent = span.last - span.first;
    if (length <= 0 || extent <= 0) {
        return marks;
    }
    const double max = panel.x.empty() ? 1 : std::max(panel.x.back(), 1.0);
    const auto pixel = [&](double at) { return (at - span.first) / extent * length; };
    // Labels from the left, each placed only where it keeps clear of the one
    // before; 0 always, at the left end.
    double lastRight = -1e9;
    for (const double value : RoundValuesUpTo(max)) {
        const double at = AxisX(panel, value);
        if (at < span.first || at > span.last) {
            continue;
        }
        char label[32];
        std::snprintf(label, sizeof label, "%.0f", value);
        const double half = width(label) / 2;
        if (pixel(at) - half < lastRight + MinLabelGap) {
            continue;
        }
        marks.labelled.push_back({at, label});
        lastRight = pixel(at) + half;
    }
    return marks;
}

TickMarks YTicks(const PlotPanel& panel, double length)
{
    TickMarks marks;
    if (panel.yScale == PlotPanel::Scale::Linear) {
        marks.labelled = RoundSteps(panel.yMin, panel.yMax, length, MinTickSpacingY, 0);
        return marks;
    }
    if (!(panel.yMin > 0) || !(panel.yMax > panel.yMin)) {
        return marks;
    }
    const int low = static_cast<int>(std::floor(std::log10(panel.yMin)));
    const int high = static_cast<int>(std::ceil(std::log10(panel.yMax)));
    for (int power = low; power <= high; ++power) {
        const double decade = std::pow(10.0, power);
        if (decade >= panel.yMin && decade <= panel.yMax) {
            char label[32];
            std::snprintf(label, sizeof label, "%g", decade);
            marks.labelled.push_back({decade, label});
        }
        for (int k = 2; k <= 9; ++k) {
            const double minor = k * decade;
            if (minor >= panel.yMin && minor <= panel.yMax) {
                marks.minor.push_back(minor);
            }
        }
    }
    return marks;
}

double SansLabelWidth(std::string_view label, double pixels)
{
    // Advance widths in units of 2048 to the em.
    double units = 0;
    for (const char c : label) {
        switch (c) {
        case '.':
        case ',':
        case ' ':
            units += 569;
            break;
        case '-':
            units += 682;
            break;
        case '+':
            units += 1196;
            break;
        case '%':
            units += 1821;
            break;
        default: // the digits, and 'e'
            units += 1139;
            break;
        }
    }
    return units / 2048 * pixels;
}

} // namespace gapeaks
