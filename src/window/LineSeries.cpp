#include "LineSeries.h"

#include <QLineSeries>
#include <QPen>

namespace gapeaks {

LineSeries::LineSeries(Chart* parent) : Series(new QLineSeries, parent)
{
    line_ = static_cast<QLineSeries*>(Plotted());
    line_->setPointsVisible(false);
    ApplyColor(Color());
}

void LineSeries::ApplyColor(const QColor& color)
{
    // One pixel, not the theme's two, so the markers sitting on the curve
    // stay clearly visible.
    QPen pen(color);
    pen.setWidth(1);
    line_->setPen(pen);
}

} // namespace gapeaks
