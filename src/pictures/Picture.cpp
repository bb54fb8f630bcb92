/*
 * Checks a panel against what the drawing code counts on and returns the first problem found,
 * worded with the panel's title and, for a curve, its name. Axis ranges and markers come first,
 * then the x values, the rows of a heat map and the curves.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace gapeaks {

std::string PanelProblem(const PlotPanel& panel)
{
    const std::string name = "panel \"" + panel.title + "\"";
    if (!std::isfinite(panel.yMin) || !std::isfinite(panel.yMax) || !(panel.yMin < panel.yMax)) {
        return name + ": the y range is empty";
    }
    // FloorTop divides by yMin on such an axis.
    if (panel.yScale == PlotPanel::Scale::Log && !(panel.yMin > 0)) {
        return name + ": a logarithmic y range must lie above 0";
    }
    // An x of NaN also fails x >= 0 and is reported here; infinity passes and is caught by the
    // loop over x below.
    if (panel.xScale == PlotPanel::Scale::Log &&
        !std::all_of(panel.x.begin(), panel.x.end(), [](double x) { return x >= 0; })) {
        return name + ": a logarithmic x axis needs x of at least 0";
    }
    for (const auto* markers : {&panel.xMarkers, &panel.yMarkers}) {
        if (!std::all_of(markers->begin(), markers->end(),
                         [](const PlotMarker& marker) { return std::isfinite(marker.at); })) {
            return name + ": a marker is not at a finite number";
        }
    }
    for (std::size_t k = 0; k < panel.x.size(); ++k) {
        if (!std::isfinite(panel.x[k])) {
            return name + ": an x is not a finite number";
        }
        // Equal neighbours pass, so 1, 1, 2 will do for x. Rows must rise strictly: 1, 1, 2 there
        // would give a cell without height.
        if (k > 0 && panel.x[k] < panel.x[k - 1]) {
            return name + ": the x values are not ascending";
        }
    }
    if (panel.style == PlotPanel::Style::Cells) {
        // Written as a negation so that a cellTop of NaN is refused too; AddCells divides by it.
        if (panel.rows.size() != panel.curves.size() || !(panel.cellTop > 0)) {
            return name + ": a heat map needs one row per curve and a top above 0";
        }
        for (std::size_t k = 0; k < panel.rows.size(); ++k) {
            if (!std::isfinite(panel.rows[k]) || (k > 0 && panel.rows[k] <= panel.rows[k - 1])) {
                return name + ": the rows are not finite and ascending";
            }
        }
    }
    // A gap is told by NaN; a band stacked on the others has none, since the
    // bands above it would lose their lower edge.
    const bool gaps = panel.style == PlotPanel::Style::Lines;
    for (const PlotCurve& curve : panel.curves) {
        const std::string curveName = name + ", curve \"" + curve.name + "\"";
        // AddStackedAreas and AddCells index curve.y by the position in x, so a shorter curve
        // would be read past its end.
        if (curve.y.size() != panel.x.size()) {
            return curveName + ": " + std::to_string(curve.y.size()) + " values for " +
                   std::to_string(panel.x.size()) + " x";
        }
        // Infinity is refused in any style, NaN in all but Lines.
        if (!std::all_of(curve.y.begin(), curve.y.end(), [gaps](double y) {
                return std::isfinite(y) || (gaps && std::isnan(y));
            })) {
            return curveName + ": a value is not a finite number";
        }
    }
    return {};
}

} // namespace gapeaks
