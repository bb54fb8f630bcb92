#pragma once

#include "Plot.h"

#include <QChart>

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace gapeaks {

// One panel as a chart: its curves as lines or as stacked bands, over fixed
// axes, thinned to what `columns` pixel columns can show.
class PanelChart : public QChart
{
public:
    explicit PanelChart(const PlotPanel& panel, int columns, QGraphicsItem* parent = nullptr);

    // Puts the ticks on round numbers spaced for the plot area as laid out.
    void FitTicks();

private:
    void AddLines(const PlotPanel& panel, int columns);
    void AddStackedAreas(const PlotPanel& panel, int columns);

    QValueAxis* axisX_;
    QValueAxis* axisY_;
    bool wholeX_ = false;
};

} // namespace gapeaks
