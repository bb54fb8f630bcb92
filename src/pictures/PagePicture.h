#pragma once

#include "PanelDrawing.h"
#include "Picture.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gapeaks {

// A picture as a web page receives it to draw on a canvas: the description
// as JSON, and for each thing drawn its points, thinned to the page's pixel
// columns exactly as the tools thin theirs. The page lays the panels out,
// then asks for the ticks of each axis at the length it gave the axis.
class PagePicture
{
public:
    enum class Axis { X = 0, Y = 1 };

    // `columns`: the pixel columns of the plot areas' width.
    PagePicture(Picture picture, std::size_t columns);

    // {"title", "text", "panels": [{"title", "subtitle", "x": {"title",
    // "scale": "linear" | "log", "lo", "hi"}, "y": {...}, "pieces":
    // [{"kind": "marker" | "line" | "area", "color", "legend", "points",
    // "lowerPoints"}]}]}: x as the axis has it (log10(1 + x) on a
    // logarithmic one), y as the panel's values; a piece's points come
    // from Points.
    std::string Json() const;

    // {"labelled": [{"at", "label"}], "minor": [...]} of one axis of a panel
    // on a plot area `length` pixels long whose labels are drawn in Liberation
    // Sans at `labelPixels` pixels.
    std::string TicksJson(std::size_t panel, Axis axis, double length, double labelPixels) const;

    // The points of a piece, x and y in turn: its line or upper edge
    // (lower false), or an area's lower edge.
    const std::vector<double>& Points(std::size_t panel, std::size_t piece, bool lower) const;

    const Picture& Description() const { return picture_; }

private:
    Picture picture_;
    std::vector<std::vector<DrawnPiece>> pieces_; // of each panel
};

} // namespace gapeaks
