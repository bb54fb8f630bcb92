#include "Series.h"

#include "Chart.h"

#include <QXYSeries>

#include <algorithm>

namespace gapeaks {

Series::Series(QXYSeries* plotted, Chart* parent)
    : QObject(parent), plotted_(plotted), chart_(parent)
{
    chart_->AddSeries(this);
}

void Series::ClearPoints()
{
    points_.clear();
    changed_ = true;
    chart_->ScheduleChanges();
}

qsizetype Series::AppendPoint(double x, double y)
{
    // upper_bound: the new point goes behind its equals, so a point cloud with
    // repeated x keeps the order in which it was plotted.
    const auto at = std::upper_bound(points_.cbegin(), points_.cend(), x,
                                     [](double value, const QPointF& p) { return value < p.x(); });
    const qsizetype position = at - points_.cbegin();
    points_.insert(position, QPointF(x, y));
    changed_ = true;
    chart_->ScheduleChanges();
    return position;
}

void Series::SetColor(const QColor& color)
{
    color_ = color;
    ApplyColor(color);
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

} // namespace gapeaks
