#include "Chart.h"

#include "AxisFit.h"
#include "ChartStyle.h"
#include "Series.h"
#include "WindowCharts.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLocale>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gapeaks {

namespace {

// Sets the axis to lo..hi widened by marginBefore and marginAfter pixels out
// of the axis' length in pixels, with ticks at round multiples.
void FitAxis(QValueAxis& axis, double lo, double hi, int marginBefore, int marginAfter,
             double length, double minTickSpacing)
{
    const AxisRange range = WidenedRange(lo, hi, marginBefore, marginAfter, length);
    axis.setRange(range.lo, range.hi);

    // Anchored at zero, the ticks land on multiples of the step and the
    // labels keep one width, so the plot area does not shift with the data.
    SetRoundTicks(axis, length, minTickSpacing);
}

} // namespace

Chart::Chart(QWidget* parent) : QChartView(parent), axisX_(new QValueAxis), axisY_(new QValueAxis)
{
    QChart* plot = chart();
    plot->legend()->hide();
    // A frame around the plot area, which stays unfilled.
    plot->setPlotAreaBackgroundBrush(Qt::NoBrush);
    plot->setPlotAreaBackgroundPen(QPen(Qt::black));
    plot->setPlotAreaBackgroundVisible(true);
    // The charts are small; the theme's wide margins would leave little plot.
    plot->layout()->setContentsMargins(0, 0, 0, 0);
    plot->setMargins(QMargins(4, 2, 10, 2));
    plot->setBackgroundRoundness(0);
    // Axis labels write numbers as the best fitness does, with the user's
    // decimal separator, and without grouping, as the generation count.
    QLocale numbers = QLocale::system();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    plot->setLocale(numbers);
    plot->setLocalizeNumbers(true);

    for (QValueAxis* axis : {axisX_, axisY_}) {
        axis->setLinePen(QPen(Qt::black));
        axis->setLineVisible(false); // shown with the first points, see FitAxes
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setRange(0, 1);
        axis->setLabelFormat(QStringLiteral("%.1f"));
    }
    plot->addAxis(axisX_, Qt::AlignBottom);
    plot->addAxis(axisY_, Qt::AlignLeft);

    // The view keeps Qt's default of no antialiasing: it would smear the
    // one-pixel frame and axis lines over two pixels, and the markers are
    // images that carry their own.
    // A chart takes no input, so the initial focus goes to the button.
    setFocusPolicy(Qt::NoFocus);
    // The margins are pixels, so the ranges depend on the plot area's size.
    connect(plot, &QChart::plotAreaChanged, this, &Chart::FitAxes);
}

void Chart::SetTitle(const QString& text, const QFont& font, const QColor& color)
{
    chart()->setTitle(text);
    chart()->setTitleFont(font);
    chart()->setTitleBrush(color);
}

void Chart::AddSeries(Series* series)
{
    series->setParent(this);
    series_.append(series);
    chart()->addSeries(series->Plotted());
    series->Plotted()->attachAxis(axisX_);
    series->Plotted()->attachAxis(axisY_);
    connect(series, &Series::Changed, this, &Chart::ScheduleChanges);
    // Points stored before the series came here are shown like any change.
    if (series->Count() > 0) {
        ScheduleChanges();
    }
}

void Chart::ScheduleChanges()
{
    if (changesScheduled_) {
        return;
    }
    changesScheduled_ = true;
    // Queued behind the running handler, and ahead of the repaint that the
    // changes themselves request.
    QMetaObject::invokeMethod(this, &Chart::ShowChanges, Qt::QueuedConnection);
}

void Chart::ShowChanges()
{
    changesScheduled_ = false;
    for (Series* series : std::as_const(series_)) {
        series->ShowChanges();
    }
    FitAxes();
}

void Chart::FitAxes()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf;
    double maxX = -inf;
    double minY = inf;
    double maxY = -inf;
    QMargins margins;
    for (const Series* series : std::as_const(series_)) {
        if (series->Count() == 0) {
            continue;
        }
        for (const QPointF& p : series->Points()) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        const QMargins m = series->MarkerMargins();
        margins =
            QMargins(std::max(margins.left(), m.left()), std::max(margins.top(), m.top()),
                     std::max(margins.right(), m.right()), std::max(margins.bottom(), m.bottom()));
    }
    // With no points Qt Charts does not lay the axes out, and draws each axis
    // line as a dot at the chart's top left corner: no lines until there is
    // something to span.
    const bool empty = minX > maxX;
    axisX_->setLineVisible(!empty);
    axisY_->setLineVisible(!empty);
    if (empty) {
        return; // the axes keep what they showed
    }
    const QRectF area = chart()->plotArea();
    FitAxis(*axisX_, minX, maxX, margins.left(), margins.right(), area.width(),
            WindowCharts::MinTickSpacingX);
    FitAxis(*axisY_, minY, maxY, margins.bottom(), margins.top(), area.height(),
            WindowCharts::MinTickSpacingY);
}

} // namespace gapeaks
