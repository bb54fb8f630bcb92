#pragma once

#include "Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {

// Where a value of x lies on the panel's x axis: itself, or log10(1 + x).
double AxisX(const PlotPanel& panel, double x);

// The x axis's range, in its own values: from the first x to the last, or
// of length 1 from a single one (0 to 1 without any).
struct AxisSpan
{
    double first = 0;
    double last = 1;
};
AxisSpan XSpan(const PlotPanel& panel);

// One thing drawn in a panel, as every picture draws it: a marker line, a
// line, or an area between two edges. Points are x and y in turn, x where
// the x axis has it (AxisX) and y as the panel's values: whatever draws them
// maps both straight onto its axes.
struct DrawnPiece
{
    enum class Kind {
        Marker, // dashed, under what follows
        Line,
        Area, // filled, without an outline
    };
    Kind kind = Kind::Line;
    std::uint32_t rgb = 0;     // 0xRRGGBB
    std::string legend;        // the legend entry it stands for; "" for none
    std::vector<double> upper; // the line, or the area's upper edge, from left to right
    std::vector<double> lower; // the area's lower edge, from left to right
};

// A panel as it is drawn on a picture `columns` pixel columns wide across
// its plot area, in the order of drawing: the markers, then each curve, the
// first under the others. Lines are thinned to the columns so that each
// keeps the highest and the lowest of its values in every column; a line
// leaving the y range runs along its edge until it comes back, since not
// every picture format clips; steps hold each value until the next x; a gap
// narrower than a column is bridged; stacked bands lie between the sums of
// the curves below them and up to them. Each curve and named marker leads
// its legend entry with its first piece. The panel must be one that
// PanelProblem finds nothing wrong with.
std::vector<DrawnPiece> DrawPanel(const PlotPanel& panel, std::size_t columns);

// The height of a Floor curve's band: this share of the plot area's height.
inline constexpr double FloorShare = 1.0 / 50;

} // namespace gapeaks
