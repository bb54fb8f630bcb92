#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointF>

QT_BEGIN_NAMESPACE
class QXYSeries;
QT_END_NAMESPACE

namespace gapeaks {

// One series of a Chart. It keeps its own copy of the points in ascending x
// and hands them to the drawn Qt series all at once when its chart shows the
// changes, so a handler that clears and refills a series costs one repaint.
// A series knows nothing of its chart: it says that it changed, and the chart
// it was added to decides when to show it.
class Series : public QObject
{
    Q_OBJECT

public:
    // Removes every point; the chart shows it after the running handler returns.
    void ClearPoints();

    // Stores the point after every point whose x is smaller than or equal to
    // x: the points stay in ascending x and equal x keep their order of
    // arrival. Returns the position the point took, 0 for the first.
    qsizetype AppendPoint(double x, double y);

    qsizetype Count() const { return points_.size(); }
    const QList<QPointF>& Points() const { return points_; }

    QColor Color() const { return color_; }

    // Pixels the plot area keeps free beside the extreme points so that their
    // markers are drawn whole; none for a series without markers.
    virtual QMargins MarkerMargins() const = 0;

    // The Qt series that draws the points: the series' own until a chart
    // takes it over along with the series.
    QXYSeries* Plotted() const { return plotted_; }

    // Hands the points changed since the last call to the drawn series in one
    // piece; does nothing when none changed.
    void ShowChanges();

signals:
    // The points changed and are not shown yet: sent once per batch of
    // changes, at the first of them.
    void Changed();

protected:
    // Takes the Qt series and draws it in the colour, which stays fixed.
    Series(QXYSeries* plotted, const QColor& color, QObject* parent);

private:
    void MarkChanged();

    QList<QPointF> points_;
    QXYSeries* plotted_;
    QColor color_;
    bool changed_ = false;
};

} // namespace gapeaks
