#include "PanelDrawing.h"

#include "Thinning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace gapeaks {

namespace {

// Points as x and y in turn.
using Points = std::vector<double>;

// The straight line through the points that `columns` columns can show.
Points ThinnedLine(std::span<const double> x, std::span<const double> y, std::size_t columns)
{
    Points points;
    for (const std::size_t k : ThinnedIndices(x, y, std::max<std::size_t>(columns, 1))) {
        points.push_back(x[k]);
        points.push_back(y[k]);
    }
    return points;
}

// The same as steps: each value held until the x of the next, and the last
// until `end` when that lies beyond it.
Points ThinnedSteps(std::span<const double> x, std::span<const double> y, std::size_t columns,
                    double end)
{
    Points points;
    for (const std::size_t k : ThinnedIndices(x, y, std::max<std::size_t>(columns, 1))) {
        if (!points.empty()) {
            const double held = points.back();
            if (y[k] == held) {
                continue; // still level: the step goes on through it
            }
            points.push_back(x[k]);
            points.push_back(held);
        }
        points.push_back(x[k]);
        points.push_back(y[k]);
    }
    if (!points.empty() && end > points[points.size() - 2]) {
        const double last = points.back();
        points.push_back(end);
        points.push_back(last);
    }
    return points;
}

// Not every picture format clips to the plot area (Qt's SVG does not), so a
// line leaving the y range would run over the titles and the other panels.
// Cut at the edges of the range, it runs along the edge until it comes back;
// a stacked band between two edges cut this way is exactly the band clipped.
Points ClampedToRange(const Points& points, double lo, double hi)
{
    Points clamped;
    clamped.reserve(points.size());
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        const double px = points[i];
        const double py = points[i + 1];
        if (i > 0) {
            const double qx = points[i - 2];
            const double qy = points[i - 1];
            // Where the segment crosses the edges, in order along it: a
            // rising one meets the lower edge first.
            const std::array<double, 2> edges =
                py > qy ? std::array<double, 2>{lo, hi} : std::array<double, 2>{hi, lo};
            for (const double edge : edges) {
                if ((qy - edge) * (py - edge) < 0) {
                    const double t = (edge - qy) / (py - qy);
                    clamped.push_back(qx + t * (px - qx));
                    clamped.push_back(edge);
                }
            }
        }
        clamped.push_back(px);
        clamped.push_back(std::clamp(py, lo, hi));
    }
    return clamped;
}

// The stretches [begin, end) of a curve's values that are drawn as one
// line: its values between gaps, where a gap that begins and ends within
// one pixel column is bridged, as the column could not show it. Each is
// given as its x and its values, without the gaps bridged.
struct Stretch
{
    std::vector<double> x;
    std::vector<double> y;
    std::size_t end = 0; // the index after its last value: a gap, or the end
};

std::vector<Stretch> Stretches(const std::vector<double>& x, const std::vector<double>& y,
                               std::size_t columns)
{
    const std::size_t n = std::min(x.size(), y.size());
    const double first = n > 0 ? x.front() : 0;
    const double span = n > 0 ? x[n - 1] - first : 0;
    const double perUnit =
        span > 0 ? static_cast<double>(std::max<std::size_t>(columns, 1)) / span : 0;
    const auto columnOf = [&](std::size_t k) { return std::floor((x[k] - first) * perUnit); };

    std::vector<Stretch> stretches;
    std::size_t lastValue = n; // the last value seen, once there is one
    for (std::size_t k = 0; k < n; ++k) {
        if (std::isnan(y[k])) {
            continue;
        }
        const bool bridged =
            lastValue != n && (lastValue + 1 == k || columnOf(lastValue) == columnOf(k));
        if (!bridged) {
            stretches.emplace_back();
        }
        stretches.back().x.push_back(x[k]);
        stretches.back().y.push_back(y[k]);
        stretches.back().end = k + 1;
        lastValue = k;
    }
    return stretches;
}

void AddMarkers(const PlotPanel& panel, const AxisSpan& span, std::vector<DrawnPiece>& pieces)
{
    const auto add = [&pieces](const PlotMarker& marker, Points points) {
        pieces.push_back(
            {DrawnPiece::Kind::Marker, marker.rgb, marker.name, std::move(points), {}});
    };
    for (const PlotMarker& marker : panel.xMarkers) {
        const double at = AxisX(panel, marker.at);
        if (at >= span.first && at <= span.last) {
            add(marker, {at, panel.yMin, at, panel.yMax});
        }
    }
    for (const PlotMarker& marker : panel.yMarkers) {
        if (marker.at >= panel.yMin && marker.at <= panel.yMax) {
            add(marker, {span.first, marker.at, span.last, marker.at});
        }
    }
}

// The top of a Floor curve's band, FloorShare of the way up the y axis.
double FloorTop(const PlotPanel& panel)
{
    if (panel.yScale == PlotPanel::Scale::Log) {
        return panel.yMin * std::pow(panel.yMax / panel.yMin, FloorShare);
    }
    return panel.yMin + (panel.yMax - panel.yMin) * FloorShare;
}

void AddCurve(const PlotPanel& panel, const PlotCurve& curve, const std::vector<double>& x,
              std::size_t columns, std::vector<DrawnPiece>& pieces)
{
    if (curve.shape == PlotCurve::Shape::Floor) {
        if (x.empty()) {
            return;
        }
        // One band, its upper edge a step up where a value is given and back
        // down where none is, so that any number of them stays one piece.
        const double top = FloorTop(panel);
        std::vector<double> edge(curve.y.size());
        std::transform(curve.y.begin(), curve.y.end(), edge.begin(),
                       [&](double y) { return std::isnan(y) ? panel.yMin : top; });
        if (std::find(edge.begin(), edge.end(), top) == edge.end()) {
            return; // nothing to show: no band, and no legend entry
        }
        Points upper = ThinnedSteps(x, edge, columns, XSpan(panel).last);
        Points lower = {upper.front(), panel.yMin, upper[upper.size() - 2], panel.yMin};
        pieces.push_back(
            {DrawnPiece::Kind::Area, curve.rgb, curve.name, std::move(upper), std::move(lower)});
        return;
    }
    std::string legend = curve.name;
    for (const Stretch& stretch : Stretches(x, curve.y, columns)) {
        // Steps go on to the x of the gap that ends them, or to the end of
        // the axis, which a single x gets some length of.
        Points points =
            curve.shape == PlotCurve::Shape::Steps
                ? ThinnedSteps(stretch.x, stretch.y, columns,
                               stretch.end < x.size() ? x[stretch.end] : XSpan(panel).last)
                : ThinnedLine(stretch.x, stretch.y, columns);
        pieces.push_back({DrawnPiece::Kind::Line,
                          curve.rgb,
                          std::move(legend),
                          ClampedToRange(points, panel.yMin, panel.yMax),
                          {}});
        legend.clear();
    }
    if (!legend.empty()) {
        // A curve without a value still has its place in the legend.
        pieces.push_back({DrawnPiece::Kind::Line, curve.rgb, std::move(legend), {}, {}});
    }
}

void AddStackedAreas(const PlotPanel& panel, const std::vector<double>& x, std::size_t columns,
                     std::vector<DrawnPiece>& pieces)
{
    // Band i lies between the sums of curves 0..i-1 and 0..i; the lower edge
    // of one band is the upper edge of the one before.
    std::vector<double> below(x.size(), 0.0);
    std::vector<double> above(x.size());
    const auto edge = [&](const std::vector<double>& sums) {
        return ClampedToRange(ThinnedLine(x, sums, columns), panel.yMin, panel.yMax);
    };
    Points lowerEdge = edge(below);
    for (const PlotCurve& curve : panel.curves) {
        for (std::size_t k = 0; k < above.size(); ++k) {
            above[k] = below[k] + curve.y[k];
        }
        Points upperEdge = edge(above);
        pieces.push_back({DrawnPiece::Kind::Area, curve.rgb, curve.name, upperEdge, lowerEdge});
        below.swap(above);
        lowerEdge = std::move(upperEdge);
    }
}

// The edges of cells around their centres: halfway to each neighbour, and as
// far beyond the outer ones; a single centre gets a cell of width 1.
std::vector<double> CellEdges(const std::vector<double>& centres)
{
    if (centres.size() == 1) {
        return {centres[0] - 0.5, centres[0] + 0.5};
    }
    std::vector<double> edges;
    for (std::size_t k = 0; k < centres.size(); ++k) {
        const double before = k > 0 ? centres[k] - centres[k - 1] : centres[1] - centres[0];
        edges.push_back(centres[k] - before / 2);
    }
    edges.push_back(centres.back() + (centres.back() - centres[centres.size() - 2]) / 2);
    return edges;
}

void AddCells(const PlotPanel& panel, const std::vector<double>& x, std::vector<DrawnPiece>& pieces)
{
    if (x.empty()) {
        return;
    }
    const std::vector<double> across = CellEdges(x);
    const std::vector<double> up = CellEdges(panel.rows);
    for (std::size_t r = 0; r < panel.curves.size(); ++r) {
        const PlotCurve& curve = panel.curves[r];
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double share = std::clamp(curve.y[k] / panel.cellTop, 0.0, 1.0);
            std::uint32_t rgb = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const double full = (curve.rgb >> shift) & 0xff;
                const auto mixed =
                    static_cast<std::uint32_t>(std::lround(255 - (255 - full) * share));
                rgb |= mixed << shift;
            }
            const double y0 = std::clamp(up[r], panel.yMin, panel.yMax);
            const double y1 = std::clamp(up[r + 1], panel.yMin, panel.yMax);
            pieces.push_back({DrawnPiece::Kind::Area,
                              rgb,
                              {},
                              {across[k], y1, across[k + 1], y1},
                              {across[k], y0, across[k + 1], y0}});
        }
    }
}

} // namespace

double AxisX(const PlotPanel& panel, double x)
{
    return panel.xScale == PlotPanel::Scale::Log ? std::log10(1 + x) : x;
}

AxisSpan XSpan(const PlotPanel& panel)
{
    if (panel.x.empty()) {
        return {};
    }
    if (panel.style == PlotPanel::Style::Cells) {
        const std::vector<double> edges = CellEdges(panel.x);
        return {edges.front(), edges.back()};
    }
    const double first = AxisX(panel, panel.x.front());
    const double last = AxisX(panel, panel.x.back());
    // A single x still gets an axis of some length, starting at it.
    return {first, last > first ? last : first + 1};
}

std::vector<DrawnPiece> DrawPanel(const PlotPanel& panel, std::size_t columns)
{
    std::vector<double> x(panel.x.size());
    std::transform(panel.x.begin(), panel.x.end(), x.begin(),
                   [&panel](double v) { return AxisX(panel, v); });
    std::vector<DrawnPiece> pieces;
    // The markers first, so that they lie under the curves: a curve running
    // along one stays whole.
    AddMarkers(panel, XSpan(panel), pieces);
    if (panel.style == PlotPanel::Style::StackedAreas) {
        AddStackedAreas(panel, x, columns, pieces);
    } else if (panel.style == PlotPanel::Style::Cells) {
        AddCells(panel, x, pieces);
    } else {
        for (const PlotCurve& curve : panel.curves) {
            AddCurve(panel, curve, x, columns, pieces);
        }
    }
    return pieces;
}

} // namespace gapeaks
