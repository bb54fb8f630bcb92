#include "PanelChart.h"

#include "NiceInterval.h"
#include "Thinning.h"

#include <QAreaSeries>
#include <QFont>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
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

// Pixel sizes, so that PNG and SVG come out alike whatever their resolution.
constexpr int TitlePixels = 17;
constexpr int AxisTitlePixels = 14;
constexpr int LabelPixels = 13;

QFont PlotFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void FitAxisTicks(QValueAxis& axis, double length, double minSpacing, double minInterval)
{
    const double range = axis.max() - axis.min();
    if (length <= 0 || range <= 0) {
        return;
    }
    const double interval = std::max(NiceInterval(range * minSpacing / length), minInterval);
    // Anchored at zero, the ticks land on multiples of the interval.
    axis.setTickAnchor(0);
    axis.setTickInterval(interval);
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(interval))));
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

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

void StyleAxis(QValueAxis& axis, const std::string& title)
{
    axis.setTitleText(PlainText(title));
    axis.setTitleFont(PlotFont(AxisTitlePixels));
    axis.setTitleBrush(Qt::black);
    axis.setLabelsFont(PlotFont(LabelPixels));
    axis.setLabelsColor(Qt::black);
    axis.setLinePen(QPen(Qt::black, 1));
    axis.setGridLinePen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setMinorTickCount(0);
}

} // namespace

PanelChart::PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent)
    : QChart(parent), axisX_(new QValueAxis(this)), axisY_(new QValueAxis(this))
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
    setTitleFont(PlotFont(TitlePixels, true));
    setTitleBrush(Qt::black);

    legend()->setAlignment(Qt::AlignTop);
    legend()->setFont(PlotFont(LabelPixels));
    legend()->setLabelColor(Qt::black);

    StyleAxis(*axisX_, panel.xTitle);
    StyleAxis(*axisY_, panel.yTitle);
    if (panel.x.empty()) {
        axisX_->setRange(0, 1);
    } else {
        // A single x still gets an axis of some length, starting at it.
        const double last = panel.x.back() > panel.x.front() ? panel.x.back() : panel.x.front() + 1;
        axisX_->setRange(panel.x.front(), last);
    }
    axisY_->setRange(panel.yMin, panel.yMax);
    // Generations are whole numbers: no ticks between them.
    wholeX_ =
        std::all_of(panel.x.begin(), panel.x.end(), [](double x) { return std::floor(x) == x; });
    addAxis(axisX_, Qt::AlignBottom);
    addAxis(axisY_, Qt::AlignLeft);

    if (panel.style == PlotPanel::Style::StackedAreas) {
        AddStackedAreas(panel, columns);
    } else {
        AddLines(panel, columns);
    }
}

void PanelChart::FitTicks()
{
    FitAxisTicks(*axisX_, plotArea().width(), MinTickSpacingX, wholeX_ ? 1 : 0);
    FitAxisTicks(*axisY_, plotArea().height(), MinTickSpacingY, 0);
}

void PanelChart::AddLines(const PlotPanel& panel, int columns)
{
    for (const PlotCurve& curve : panel.curves) {
        auto* series = new QLineSeries(this);
        series->setName(PlainText(curve.name));
        QPen pen(ColorOf(curve), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        series->setPen(pen);
        series->replace(
            ClampedToRange(ThinnedPoints(panel.x, curve.y, columns), panel.yMin, panel.yMax));
        addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
}

void PanelChart::AddStackedAreas(const PlotPanel& panel, int columns)
{
    // Band i lies between the sums of curves 0..i-1 and 0..i; the lower edge
    // of one band is the upper edge of the one before.
    std::vector<double> below(panel.x.size(), 0.0);
    std::vector<double> above(panel.x.size());
    const auto edge = [&](const std::vector<double>& sums) {
        return ClampedToRange(ThinnedPoints(panel.x, sums, columns), panel.yMin, panel.yMax);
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
        addSeries(band);
        band->attachAxis(axisX_);
        band->attachAxis(axisY_);

        below.swap(above);
        lowerEdge = std::move(upperEdge);
    }
}

} // namespace gapeaks
