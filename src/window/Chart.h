#pragma once

#include <QChartView>
#include <QList>

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace gapeaks {

class Series;

// A chart whose series are reached by position, whose changes reach the
// screen together once the running handler has returned, and whose axes
// always span all its points with room for their markers. The chart owns its
// series and listens to them; a series never calls its chart.
class Chart : public QChartView
{
    Q_OBJECT

public:
    explicit Chart(QWidget* parent = nullptr);

    void SetTitle(const QString& text, const QFont& font, const QColor& color);

    // Takes the series over and draws it in front of the series added
    // before it.
    void AddSeries(Series* series);

    // The series in the order they were added, 0 first.
    Series* SeriesAt(qsizetype position) const { return series_.at(position); }
    qsizetype SeriesCount() const { return series_.size(); }

    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisY() const { return axisY_; }

private:
    void ScheduleChanges();

    void ShowChanges();
    void FitAxes();

    QList<Series*> series_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    bool changesScheduled_ = false;
};

} // namespace gapeaks
