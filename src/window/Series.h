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

class Chart;

// One series of a Chart. It keeps its own copy of the points in ascending x
// and hands them to the drawn Qt series all at once when the chart shows its
// changes, so a handler that clears and refills a series costs one repaint.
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
    void SetColor(const QColor& color);

    // Pixels the plot area keeps free beside the extreme points so that their
    // markers are drawn whole; none for a series without markers.
    virtual QMargins MarkerMargins() const = 0;

    // The Qt series that draws the points, owned by the chart's QChart.
    QXYSeries* Plotted() const { return plotted_; }

protected:
    // Takes the Qt series, adds it to the parent chart behind the series
    // already there, and stays its parent's child.
    Series(QXYSeries* plotted, Chart* parent);

    virtual void ApplyColor(const QColor& color) = 0;

private:
    friend class Chart;
    void ShowChanges();

    QList<QPointF> points_;
    QXYSeries* plotted_;
    Chart* chart_;
    QColor color_;
    bool changed_ = false;
};

} // namespace gapeaks
