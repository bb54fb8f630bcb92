#pragma once

// A picture as data: its panels, their axes, curves and markers, and what it
// shows in words. The tools draw it with Qt (src/plot) and the web pages on a
// canvas, both from the same description, so that each picture is stated
// once.

#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {

struct PlotCurve
{
    enum class Shape {
        // Straight from each value to the next.
        Line,
        // Each value held until the next x: for what changes only from one
        // x to the next, such as the best of a generation, which a slanted
        // line would show passing through values it never had.
        Steps,
        // A band along the bottom of the plot area wherever a value is given
        // (its size does not matter), each held until the next x: for what
        // the y axis cannot show, such as a distance of 0 on a logarithmic
        // one.
        Floor,
    };
    std::string name;      // legend entry
    std::uint32_t rgb;     // 0xRRGGBB
    std::vector<double> y; // one value per x of its panel; NaN where it has none
    Shape shape = Shape::Line;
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
    enum class Style {
        Lines,
        StackedAreas,
        // A heat map: curve i is a row of cells at the y rows[i], one cell
        // per x, reaching halfway to the neighbouring x and rows; a cell's
        // colour is the curve's, mixed with white as its value falls from
        // cellTop to 0.
        Cells,
    };
    enum class Scale {
        Linear,
        // On x: the axis runs over log(1 + x), x at least 0, so that 0 stays
        // at its left end and every tenfold stretch of generations past the
        // first few gets the same width. On y: log(y), with yMin above 0.
        Log,
    };
    // Its first line, and a second one when it has more to say ("" for none).
    std::string title;
    std::string subtitle;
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
    std::vector<double> rows;         // Cells: the y of each curve, ascending
    double cellTop = 1;               // Cells: the value of the full colour
};

// Panels one above the other, with a title for the whole and a text that
// says what the picture shows, for those who cannot see it.
// A text of a picture (a title, a legend entry, the text alternative) told
// again as an identifier and its arguments, for a web page to say in its
// own language; the tools keep the text.
struct PictureMessage
{
    std::string text;
    std::string id;
    std::vector<std::string> args;
};

struct Picture
{
    std::vector<PlotPanel> panels;
    std::string title; // in one line: the SVG's title
    std::string text;  // the text alternative
    std::vector<PictureMessage> messages;
};

// The reason a panel cannot be drawn, or "" when it can: its y range, its x,
// and curves of one finite value per x (NaN, where a line or a band has a
// gap, only in a panel of lines).
std::string PanelProblem(const PlotPanel& panel);

} // namespace gapeaks
