#include "Series.h"

#include <QXYSeries>

#include <algorithm>

namespace gapeaks {

Series::Series(QXYSeries* plotted, const QColor& color, QObject* parent)
    : QObject(parent), plotted_(plotted), color_(color)
{
    // A chart that adds the Qt series takes it over; until then it is ours.
    plotted_->setParent(this);
}

void Series::ClearPoints()
{
    points_.clear();
    MarkChanged();
}

qsizetype Series::AppendPoint(double x, double y)
{
    // upper_bound: the new point goes behind its equals, so a point cloud with
    // repeated x keeps the order in which it was plotted.
    const auto at = std::upper_bound(points_.cbegin(), points_.cend(), x,
                                     [](double value, const QPointF& p) { return value < p.x(); });
    const qsizetype position = at - points_.cbegin();
    points_.insert(position, QPointF(x, y));
    MarkChanged();
    return position;
}

void Series::ShowChanges()
{
    if (changed_) {
        // One replace() instead of clear() and appends: the Qt series then
        // lays out and repaints once, not once per point.
        plotted_->replace(points_);
        changed_ = false;
    }
}

void Series::MarkChanged()
{
    if (!changed_) {
        changed_ = true;
        emit Changed();
    }
}

} // namespace gapeaks
