#pragma once

// Line and stacked-area charts drawn into one PNG or SVG picture, with no
// display and no Qt in sight of the caller.

#include "PlotFileName.h"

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

// A straight line across a panel at one x (upright) or one y (level), drawn
// dashed under the curves; named in the legend unless its name is empty.
struct PlotMarker
{
    double at = 0;
    std::string name;
    std::uint32_t rgb = 0; // 0xRRGGBB
};

struct PlotPanel
{
    enum class Style { Lines, StackedAreas };
    enum class Scale {
        Linear,
        // On x: the axis runs over log(1 + x), x at least 0, so that 0 stays
        // at its left end and every tenfold stretch of generations past the
        // first few gets the same width. On y: log(y), with yMin above 0.
        Log,
    };
    std::string title;
    std::string xTitle;
    std::string yTitle;
    Style style = Style::Lines;
    Scale xScale = Scale::Linear;
    Scale yScale = Scale::Linear;
    double yMin = 0; // fixed y range: the plots are read against it
    double yMax = 1;
    std::vector<double> x; // ascending, shared by the curves
    std::vector<PlotCurve> curves;
    std::vector<PlotMarker> xMarkers; // upright lines
    std::vector<PlotMarker> yMarkers; // level lines
};

// Draws the panels one above the other into one picture and writes it to the
// open, writable file descriptor `fd`, which stays open: the caller owns it,
// creates it and renames the file into place. Returns "" on success, else a
// one-line reason (a panel that cannot be drawn, or the strerror text of a
// failed write). Nothing goes to stdout and no exception escapes, and Qt's
// own messages are dropped while it draws; the program's message handler,
// if any, is back when it returns. Only a fatal message of Qt's, after which
// Qt would abort, ends the program instead: with the named temporary files
// of StopSignals removed, one line on stderr ("gapeaks-trace: cannot draw
// the plot: Qt failed: '...'") and exit status 1.
//
// A program without a QApplication gets an offscreen one, made at the first
// call and kept until exit, with the environment left as it is. Qt sets the
// C locale from the environment when it starts, and WritePlot sets it back
// at once; a program that draws while other threads of its own read or set
// the C locale draws its first picture before starting them or after they
// have ended.
std::string WritePlot(int fd, PlotFormat format, const std::vector<PlotPanel>& panels);

} // namespace gapeaks
