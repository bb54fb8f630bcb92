/*
 * Draws a picture's panels once, on construction, and then answers a page's questions about the
 * result. Json describes the panels and says how many points their pieces have; Points hands out
 * those coordinates by the same panel and piece indices. TicksJson works out the ticks anew on
 * each call, since they depend on the length asked for.
 */
#include "PagePicture.h"

#include "AxisTicks.h"
#include "JsonObject.h"

#include <utility>

namespace gapeaks {

namespace {

const char* ScaleName(PlotPanel::Scale scale)
{
    return scale == PlotPanel::Scale::Log ? "log" : "linear";
}

const char* KindName(DrawnPiece::Kind kind)
{
    // Line leaves the switch for the return below it, so a value outside the enum also comes out
    // as "line".
    switch (kind) {
    case DrawnPiece::Kind::Marker:
        return "marker";
    case DrawnPiece::Kind::Area:
        return "area";
    case DrawnPiece::Kind::Line:
        break;
    }
    return "line";
}

} // namespace

PagePicture::PagePicture(Picture picture, std::size_t columns) : picture_(std::move(picture))
{
    // The loop reads picture_, as the parameter has been moved from. pieces_ gets one entry per
    // panel in the same order, so one index serves both. DrawPanel relies on panels that
    // PanelProblem accepts, so they must meet its rules before they get here.
    for (const PlotPanel& panel : picture_.panels) {
        pieces_.push_back(DrawPanel(panel, columns));
    }
}

std::string PagePicture::Json() const
{
    std::vector<JsonObject> panels;
    for (std::size_t p = 0; p < picture_.panels.size(); ++p) {
        const PlotPanel& panel = picture_.panels[p];
        // The range is in axis values: on a logarithmic axis, x from 0 to 99 gives lo 0 and hi 2.
        const AxisSpan span = XSpan(panel);
        std::vector<JsonObject> pieces;
        for (const DrawnPiece& piece : pieces_[p]) {
            // Coordinates lie in pairs, so 8 numbers are 4 points. lowerPoints is 0 for markers
            // and lines, whose lower edge is empty.
            pieces.push_back(
                JsonObject()
                    .Text("kind", KindName(piece.kind))
                    .Color("color", piece.rgb)
                    .Text("legend", piece.legend)
                    .Integer("points", static_cast<std::int64_t>(piece.upper.size() / 2))
                    .Integer("lowerPoints", static_cast<std::int64_t>(piece.lower.size() / 2)));
        }
        panels.push_back(JsonObject()
                             .Text("title", panel.title)
                             .Text("subtitle", panel.subtitle)
                             .Object("x", JsonObject()
                                              .Text("title", panel.xTitle)
                                              .Text("scale", ScaleName(panel.xScale))
                                              .Number("lo", span.first)
                                              .Number("hi", span.last))
                             .Object("y", JsonObject()
                                              .Text("title", panel.yTitle)
                                              .Text("scale", ScaleName(panel.yScale))
                                              .Number("lo", panel.yMin)
                                              .Number("hi", panel.yMax))
                             .Objects("pieces", pieces));
    }
    std::vector<JsonObject> messages;
    for (const PictureMessage& message : picture_.messages) {
        // Texts takes views; these point into message.args, which outlives the call.
        const std::vector<std::string_view> args(message.args.begin(), message.args.end());
        messages.push_back(
            JsonObject().Text("text", message.text).Text("id", message.id).Texts("args", args));
    }
    return JsonObject()
        .Text("title", picture_.title)
        .Text("text", picture_.text)
        .Objects("panels", panels)
        .Objects("messages", messages)
        .Close();
}

std::string PagePicture::TicksJson(std::size_t panel, Axis axis, double length,
                                   double labelPixels) const
{
    const PlotPanel& described = picture_.panels.at(panel);
    // Just the x axis is given a way to measure its labels; labelPixels has no effect on the ticks
    // of the y axis.
    const TickMarks marks = axis == Axis::X ? XTicks(described, length,
                                                     [labelPixels](const std::string& label) {
                                                         return SansLabelWidth(label, labelPixels);
                                                     })
                                            : YTicks(described, length);
    std::vector<JsonObject> labelled;
    for (const AxisTick& tick : marks.labelled) {
        labelled.push_back(JsonObject().Number("at", tick.at).Text("label", tick.label));
    }
    return JsonObject().Objects("labelled", labelled).Numbers("minor", marks.minor).Close();
}

// The reference points into pieces_, so it must not outlive this object. An index past the end
// throws std::out_of_range; asking for the lower edge of a marker or a line gives an empty list.
const std::vector<double>& PagePicture::Points(std::size_t panel, std::size_t piece,
                                               bool lower) const
{
    const DrawnPiece& drawn = pieces_.at(panel).at(piece);
    return lower ? drawn.lower : drawn.upper;
}

} // namespace gapeaks
