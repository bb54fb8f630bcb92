#include "PanelChart.h"

#include "AxisTicks.h"
#include "ChartStyle.h"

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
#include <cmath>

namespace gapeaks {

namespace {

// Pixel sizes, so that PNG and SVG come out alike whatever their resolution.
constexpr int TitlePixels = 17;
constexpr int AxisTitlePixels = 14;
constexpr int LabelPixels = 13;

// Points given as x and y in turn.
QList<QPointF> PointsOf(const std::vector<double>& points)
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size() / 2));
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        list.append(QPointF(points[i], points[i + 1]));
    }
    return list;
}

// Qt Charts shows titles, axis titles and legend entries as rich text, so a
// name with '<' or '&' would lose characters.
QString PlainText(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

QColor ColorOf(std::uint32_t rgb)
{
    return QColor(static_cast<QRgb>(rgb));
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
    // The ticks are spaced for their labels, which Qt would otherwise cut
    // short ("2000...") to an even share of the axis's length.
    axis.setTruncateLabels(false);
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

} // namespace

PanelChart::PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent)
    : QChart(parent), axisX_(panel.xScale == PlotPanel::Scale::Log
                                 ? static_cast<QAbstractAxis*>(new QCategoryAxis(this))
                                 : static_cast<QAbstractAxis*>(new QValueAxis(this))),
      axisY_(MakeAxisY(panel, this))
{
    axes_.xScale = panel.xScale;
    axes_.yScale = panel.yScale;
    axes_.yMin = panel.yMin;
    axes_.yMax = panel.yMax;
    axes_.x = panel.x;

    setBackgroundBrush(Qt::white);
    setBackgroundPen(Qt::NoPen);
    setBackgroundRoundness(0);
    setDropShadowEnabled(false);
    setPlotAreaBackgroundVisible(false);
    // The theme's margins are wide for a picture of several panels.
    layout()->setContentsMargins(0, 0, 0, 0);
    // Room on the right for half of the last x label.
    setMargins(QMargins(8, 6, 28, 6));

    // A second line centred under the first.
    setTitle(panel.subtitle.empty() ? PlainText(panel.title)
                                    : QStringLiteral("<div align=\"center\">%1<br>%2</div>")
                                          .arg(PlainText(panel.title), PlainText(panel.subtitle)));
    setTitleFont(SansFont(TitlePixels, true));
    setTitleBrush(Qt::black);

    legend()->setAlignment(Qt::AlignTop);
    legend()->setFont(SansFont(LabelPixels));
    legend()->setLabelColor(Qt::black);

    StyleAxis(*axisX_, panel.xTitle);
    StyleAxis(*axisY_, panel.yTitle);
    const AxisSpan span = XSpan(panel);
    // A QCategoryAxis is a QValueAxis too, its range set alike.
    static_cast<QValueAxis*>(axisX_)->setRange(span.first, span.last);
    addAxis(axisX_, Qt::AlignBottom);
    addAxis(axisY_, Qt::AlignLeft);
    if (auto* categories = qobject_cast<QCategoryAxis*>(axisX_)) {
        // Each label stands at its generation, not between two. Set once the
        // axis is in the chart, which draws it only from then on.
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    }

    for (const DrawnPiece& piece :
         DrawPanel(panel, static_cast<std::size_t>(std::max(columns, 1)))) {
        Add(piece);
    }
}

void PanelChart::Attach(QAbstractSeries* series)
{
    addSeries(series);
    series->attachAxis(axisX_);
    series->attachAxis(axisY_);
}

void PanelChart::FitTicks()
{
    if (axes_.xScale == PlotPanel::Scale::Log) {
        FitLogTicksX();
    } else {
        // Generations are whole numbers: no ticks between them.
        const bool whole = std::all_of(axes_.x.begin(), axes_.x.end(),
                                       [](double v) { return std::floor(v) == v; });
        SetRoundTicks(*static_cast<QValueAxis*>(axisX_), plotArea().width(), MinTickSpacingX,
                      whole ? 1 : 0);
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
    const QFontMetricsF metrics(axis->labelsFont());
    const TickMarks marks = XTicks(axes_, plotArea().width(), [&metrics](const std::string& label) {
        return metrics.horizontalAdvance(QString::fromStdString(label));
    });
    for (const AxisTick& tick : marks.labelled) {
        axis->append(QString::fromStdString(tick.label), tick.at);
    }
}

void PanelChart::Add(const DrawnPiece& piece)
{
    QAbstractSeries* series = nullptr;
    if (piece.kind == DrawnPiece::Kind::Area) {
        auto* band = new QAreaSeries(this);
        auto* upper = new QLineSeries(band);
        auto* lower = new QLineSeries(band);
        upper->replace(PointsOf(piece.upper));
        lower->replace(PointsOf(piece.lower));
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        band->setName(PlainText(piece.legend));
        band->setBrush(ColorOf(piece.rgb));
        band->setPen(Qt::NoPen);
        series = band;
    } else {
        auto* line = new QLineSeries(this);
        line->setName(PlainText(piece.legend));
        if (piece.kind == DrawnPiece::Kind::Marker) {
            line->setPen(QPen(ColorOf(piece.rgb), 1.5, Qt::DashLine));
        } else {
            QPen pen(ColorOf(piece.rgb), 1.5);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            line->setPen(pen);
        }
        line->replace(PointsOf(piece.upper));
        series = line;
    }
    Attach(series);
    if (piece.legend.empty()) {
        for (QLegendMarker* entry : legend()->markers(series)) {
            entry->setVisible(false);
        }
    }
}

} // namespace gapeaks
