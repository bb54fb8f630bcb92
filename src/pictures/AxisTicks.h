#pragma once

#include "Picture.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

// The ticks of the pictures' axes, with their labels: the rules are written
// here once, and whatever draws a picture asks them for its own axis length
// and measures the labels in its own font.

// Ticks at least this far apart, in pixels, keep the labels apart; the x
// labels of a million generations are seven digits wide.
inline constexpr double MinTickSpacingX = 90;
inline constexpr double MinTickSpacingY = 40;
// On a logarithmic x axis the labels at 1, 2 and 5 times a power of ten come
// closer than that; they are shown as long as their own widths keep clear of
// each other, by this much.
inline constexpr double MinLabelGap = 14;

struct AxisTick
{
    double at = 0;     // where the axis has it: AxisX for x, the value for y
    std::string label; // written out in full, never cut short
};

struct TickMarks
{
    std::vector<AxisTick> labelled;
    std::vector<double> minor; // finer grid lines without labels
};

// The width of a label in pixels, as the font that draws it measures it.
using LabelWidth = std::function<double(const std::string& label)>;

// The x axis's ticks on a plot area `length` pixels wide: on a linear axis
// at round steps, whole ones when every x is whole; on a logarithmic one at
// 0 and at 1, 2 and 5 times the powers of ten, from the left, each where its
// label keeps clear of the one before.
TickMarks XTicks(const PlotPanel& panel, double length, const LabelWidth& width);

// The y axis's ticks on a plot area `length` pixels high: on a linear axis
// at round steps; on a logarithmic one at each power of ten, labelled as
// printf's %g writes it, with grid lines at 2 to 9 times each.
TickMarks YTicks(const PlotPanel& panel, double length);

// The width of a label of digits and signs in Liberation Sans (or Arial,
// whose widths are the same) at a size in pixels.
double SansLabelWidth(std::string_view label, double pixels);

} // namespace gapeaks
