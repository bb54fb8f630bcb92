#pragma once

#include "PanelDrawing.h"
#include "Plot.h"

#include <QChart>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
QT_END_NAMESPACE

namespace gapeaks {

// One panel as a chart: what DrawPanel makes of it for `columns` pixel
// columns (markers, lines and bands) over fixed axes, which get their ticks
// by the pictures' rules once the chart is laid out.
class PanelChart : public QChart
{
public:
    explicit PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent = nullptr);

    // Puts the ticks on round numbers spaced for the plot area as laid out.
    void FitTicks();

private:
    void Add(const DrawnPiece& piece);
    void FitLogTicksX();
    void Attach(QAbstractSeries* series);

    PlotPanel axes_; // the panel without its curves: what its ticks depend on
    QAbstractAxis* axisX_;
    QAbstractAxis* axisY_;
};

} // namespace gapeaks
