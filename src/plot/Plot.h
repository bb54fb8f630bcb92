#pragma once

// Line and stacked-area charts drawn into one PNG or SVG picture, with no
// display and no Qt in sight of the caller.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

struct PlotCurve
{
    std::string name;      // legend entry
    std::uint32_t rgb;     // 0xRRGGBB
    std::vector<double> y; // one value per x of its panel
};

struct PlotPanel
{
    enum class Style { Lines, StackedAreas };
    std::string title;
    std::string xTitle;
    std::string yTitle;
    Style style = Style::Lines;
    double yMin = 0; // fixed y range: the plots are read against it
    double yMax = 1;
    std::vector<double> x; // ascending, shared by the curves
    std::vector<PlotCurve> curves;
};

enum class PlotFormat { Png, Svg };

// Svg when the file name ends in ".svg" (any case), Png otherwise.
PlotFormat PlotFormatFor(std::string_view fileName);

// Draws the panels one above the other into one picture and writes it to the
// open, writable file descriptor `fd`, which stays open: the caller owns it,
// creates it and renames the file into place. Returns "" on success, else a
// one-line reason (a panel that cannot be drawn, or the strerror text of a
// failed write). Nothing goes to stdout and no exception escapes. Creates an
// offscreen QApplication, kept until exit, when the program has none.
std::string WritePlot(int fd, PlotFormat format, const std::vector<PlotPanel>& panels);

} // namespace gapeaks
