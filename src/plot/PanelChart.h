#pragma once

#include "Plot.h"

#include <QChart>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QCategoryAxis;
class QValueAxis;
QT_END_NAMESPACE

namespace gapeaks {

// One panel as a chart: its curves as lines or as stacked bands, over fixed
// axes, thinned to what `columns` pixel columns can show, with its markers
// drawn over them.
class PanelChart : public QChart
{
public:
    explicit PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent = nullptr);

    // Puts the ticks on round numbers spaced for the plot area as laid out.
    void FitTicks();

private:
    // Where a value of x lies on the x axis: itself, or log10(1 + x).
    double AxisX(double x) const;

    void AddLines(const PlotPanel& panel, const std::vector<double>& x, int columns);
    void AddStackedAreas(const PlotPanel& panel, const std::vector<double>& x, int columns);
    void AddMarkers(const PlotPanel& panel, double xFirst, double xLast);
    void FitLogTicksX();
    void Attach(QAbstractSeries* series);

    bool logX_ = false;
    double xMax_ = 1; // the largest x, in the panel's own values
    QAbstractAxis* axisX_;
    QAbstractAxis* axisY_;
    bool wholeX_ = false;
};

} // namespace gapeaks
