#include "PanelChart.h"

#include "ChartStyle.h"
#include "Thinning.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace gapeaks {

namespace {

// Ticks at least this far apart, in pixels, keep the labels apart; the x
// labels of a million generations are seven digits wide.
constexpr double MinTickSpacingX = 90;
constexpr double MinTickSpacingY = 40;
// On a logarithmic axis the labels at 1, 2 and 5 times a power of ten come
// closer than that; they are shown as long as their own widths keep clear of
// each other, by this much.
constexpr double MinLabelGap = 14;

// Pixel sizes, so that PNG and SVG come out alike whatever their resolution.
constexpr int TitlePixels = 17;
constexpr int AxisTitlePixels = 14;
constexpr int LabelPixels = 13;

QList<QPointF> ThinnedPoints(std::span<const double> x, std::span<const double> y, int columns)
{
    const std::vector<std::size_t> kept =
        ThinnedIndices(x, y, static_cast<std::size_t>(std::max(columns, 1)));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(kept.size()));
    for (const std::size_t k : kept) {
        points.append(QPointF(x[k], y[k]));
    }
    return points;
}

// Qt's SVG output ignores the clip to the plot area, so a line leaving the y
// range would run over the titles and the other panels. Cut at the edges of
// the range, it runs along the edge until it comes back; a stacked band
// between two edges cut this way is exactly the band clipped.
QList<QPointF> ClampedToRange(const QList<QPointF>& points, double lo, double hi)
{
    QList<QPointF> clamped;
    clamped.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF p = points[i];
        if (i > 0) {
            const QPointF q = points[i - 1];
            // Where the segment crosses the edges, in order along it: a
            // rising one meets the lower edge first.
            const std::array<double, 2> edges =
                p.y() > q.y() ? std::array<double, 2>{lo, hi} : std::array<double, 2>{hi, lo};
            for (const double edge : edges) {
                if ((q.y() - edge) * (p.y() - edge) < 0) {
                    const double t = (edge - q.y()) / (p.y() - q.y());
                    clamped.append(QPointF(q.x() + t * (p.x() - q.x()), edge));
                }
            }
        }
        clamped.append(QPointF(p.x(), std::clamp(p.y(), lo, hi)));
    }
    return clamped;
}

// Qt Charts shows titles, axis titles and legend entries as rich text, so a
// name with '<' or '&' would lose characters.
QString PlainText(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

QColor ColorOf(const PlotCurve& curve)
{
    return QColor(static_cast<QRgb>(curve.rgb));
}

void StyleAxis(QAbstractAxis& axis, const std::string& title)
{
    axis.setTitleText(PlainText(title));
    axis.setTitleFont(SansFont(AxisTitlePixels));
    axis.setTitleBrush(Qt::black);
    axis.setLabelsFont(SansFont(LabelPixels));
    axis.setLabelsColor(Qt::black);
    axis.setLinePen(QPen(Qt::black, 1));
    axis.setGridLinePen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
    axis.setMinorGridLinePen(QPen(QColor(0xee, 0xee, 0xee), 1));
    if (auto* values = qobject_cast<QValueAxis*>(&axis)) {
        values->setTickType(QValueAxis::TicksDynamic);
        values->setMinorTickCount(0);
    }
}

// The y axis as the panel asks: linear, or logarithmic with a tick at each
// power of ten and finer grid lines between them.
QAbstractAxis* MakeAxisY(const PlotPanel& panel, QObject* parent)
{
    if (panel.yScale == PlotPanel::Scale::Log) {
        auto* axis = new QLogValueAxis(parent);
        axis->setBase(10);
        axis->setMinorTickCount(8);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setRange(panel.yMin, panel.yMax);
        return axis;
    }
    auto* axis = new QValueAxis(parent);
    axis->setRange(panel.yMin, panel.yMax);
    return axis;
}

// 0, then the x values of 1, 2 and 5 times the powers of ten up to `max`.
std::vector<double> RoundValuesUpTo(double max)
{
    std::vector<double> values{0};
    for (double decade = 1; decade <= max; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (step * decade <= max) {
                values.push_back(step * decade);
            }
        }
    }
    return values;
}

} // namespace

PanelChart::PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent)
    : QChart(parent), logX_(panel.xScale == PlotPanel::Scale::Log),
      axisX_(logX_ ? static_cast<QAbstractAxis*>(new QCategoryAxis(this))
                   : static_cast<QAbstractAxis*>(new QValueAxis(this))),
      axisY_(MakeAxisY(panel, this))
{
    setBackgroundBrush(Qt::white);
    setBackgroundPen(Qt::NoPen);
    setBackgroundRoundness(0);
    setDropShadowEnabled(false);
    setPlotAreaBackgroundVisible(false);
    // The theme's margins are wide for a picture of several panels.
    layout()->setContentsMargins(0, 0, 0, 0);
    // Room on the right for half of the last x label.
    setMargins(QMargins(8, 6, 28, 6));

    setTitle(PlainText(panel.title));
    setTitleFont(SansFont(TitlePixels, true));
    setTitleBrush(Qt::black);

    legend()->setAlignment(Qt::AlignTop);
    legend()->setFont(SansFont(LabelPixels));
    legend()->setLabelColor(Qt::black);

    StyleAxis(*axisX_, panel.xTitle);
    StyleAxis(*axisY_, panel.yTitle);
    // The data's x where the axis has them.
    std::vector<double> x(panel.x.size());
    std::transform(panel.x.begin(), panel.x.end(), x.begin(),
                   [this](double v) { return AxisX(v); });
    double first = 0;
    double last = 1;
    if (!x.empty()) {
        // A single x still gets an axis of some length, starting at it.
        first = x.front();
        last = x.back() > x.front() ? x.back() : x.front() + 1;
        xMax_ = std::max(panel.x.back(), 1.0);
    }
    if (auto* values = qobject_cast<QValueAxis*>(axisX_)) {
        values->setRange(first, last);
    } else {
        auto* categories = static_cast<QCategoryAxis*>(axisX_);
        categories->setStartValue(first);
        categories->setRange(first, last);
    }
    // Generations are whole numbers: no ticks between them.
    wholeX_ =
        std::all_of(panel.x.begin(), panel.x.end(), [](double v) { return std::floor(v) == v; });
    addAxis(axisX_, Qt::AlignBottom);
    addAxis(axisY_, Qt::AlignLeft);
    if (auto* categories = qobject_cast<QCategoryAxis*>(axisX_)) {
        // Each label stands at its generation, not between two. Set once the
        // axis is in the chart, which draws it only from then on.
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    }

    // The markers first, so that they lie under the curves: a curve running
    // along one stays whole.
    AddMarkers(panel, first, last);
    if (panel.style == PlotPanel::Style::StackedAreas) {
        AddStackedAreas(panel, x, columns);
    } else {
        AddLines(panel, x, columns);
    }
}

double PanelChart::AxisX(double x) const
{
    return logX_ ? std::log10(1 + x) : x;
}

void PanelChart::Attach(QAbstractSeries* series)
{
    addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
}

void PanelChart::FitTicks()
{
    if (logX_) {
        FitLogTicksX();
    } else {
        SetRoundTicks(*static_cast<QValueAxis*>(axisX_), plotArea().width(), MinTickSpacingX,
                      wholeX_ ? 1 : 0);
    }
    if (auto* values = qobject_cast<QValueAxis*>(axisY_)) {
        SetRoundTicks(*values, plotArea().height(), MinTickSpacingY, 0);
    }
}

void PanelChart::FitLogTicksX()
{
    auto* axis = static_cast<QCategoryAxis*>(axisX_);
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
    const double width = plotArea().width();
    const double span = axis->max() - axis->min();
    if (width <= 0 || span <= 0) {
        return;
    }
    const QFontMetricsF metrics(axis->labelsFont());
    const auto pixel = [&](double value) { return (AxisX(value) - axis->min()) / span * width; };
    // Labels from the left, each placed only where it keeps clear of the one
    // before; 0 always, at the left end.
    double lastRight = -1e9;
    for (const double value : RoundValuesUpTo(xMax_)) {
        if (AxisX(value) < axis->min() || AxisX(value) > axis->max()) {
            continue;
        }
        const QString label = QString::number(value, 'f', 0);
        const double half = metrics.horizontalAdvance(label) / 2;
        if (pixel(value) - half < lastRight + MinLabelGap) {
            continue;
        }
        axis->append(label, AxisX(value));
        lastRight = pixel(value) + half;
    }
}

void PanelChart::AddLines(const PlotPanel& panel, const std::vector<double>& x, int columns)
{
    for (const PlotCurve& curve : panel.curves) {
        auto* series = new QLineSeries(this);
        series->setName(PlainText(curve.name));
        QPen pen(ColorOf(curve), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        series->setPen(pen);
        series->replace(ClampedToRange(ThinnedPoints(x, curve.y, columns), panel.yMin, panel.yMax));
        Attach(series);
    }
}

void PanelChart::AddStackedAreas(const PlotPanel& panel, const std::vector<double>& x, int columns)
{
    // Band i lies between the sums of curves 0..i-1 and 0..i; the lower edge
    // of one band is the upper edge of the one before.
    std::vector<double> below(x.size(), 0.0);
    std::vector<double> above(x.size());
    const auto edge = [&](const std::vector<double>& sums) {
        return ClampedToRange(ThinnedPoints(x, sums, columns), panel.yMin, panel.yMax);
    };
    QList<QPointF> lowerEdge = edge(below);
    for (const PlotCurve& curve : panel.curves) {
        for (std::size_t k = 0; k < above.size(); ++k) {
            above[k] = below[k] + curve.y[k];
        }
        QList<QPointF> upperEdge = edge(above);

        auto* band = new QAreaSeries(this);
        auto* upper = new QLineSeries(band);
        auto* lower = new QLineSeries(band);
        upper->replace(upperEdge);
        lower->replace(lowerEdge);
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        band->setName(PlainText(curve.name));
        band->setBrush(ColorOf(curve));
        band->setPen(Qt::NoPen);
        Attach(band);

        below.swap(above);
        lowerEdge = std::move(upperEdge);
    }
}

void PanelChart::AddMarkers(const PlotPanel& panel, double xFirst, double xLast)
{
    const auto add = [this](const PlotMarker& marker, QPointF from, QPointF to) {
        auto* line = new QLineSeries(this);
        line->setName(PlainText(marker.name));
        QPen pen(QColor(static_cast<QRgb>(marker.rgb)), 1.5, Qt::DashLine);
        line->setPen(pen);
        line->append(from);
        line->append(to);
        Attach(line);
        if (marker.name.empty()) {
            for (QLegendMarker* entry : legend()->markers(line)) {
                entry->setVisible(false);
            }
        }
    };
    for (const PlotMarker& marker : panel.xMarkers) {
        const double at = AxisX(marker.at);
        if (at >= xFirst && at <= xLast) {
            add(marker, QPointF(at, panel.yMin), QPointF(at, panel.yMax));
        }
    }
    for (const PlotMarker& marker : panel.yMarkers) {
        if (marker.at >= panel.yMin && marker.at <= panel.yMax) {
            add(marker, QPointF(xFirst, marker.at), QPointF(xLast, marker.at));
        }
    }
}

} // namespace gapeaks
