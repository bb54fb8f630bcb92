#include "LineSeries.h"

#include <QLineSeries>
#include <QPen>

namespace gapeaks {

LineSeries::LineSeries(const QColor& color, QObject* parent)
    : Series(new QLineSeries, color, parent)
{
    // One pixel, not the theme's two, so the markers sitting on the curve
    // stay clearly visible.
    QPen pen(color);
    pen.setWidth(1);
    Plotted()->setPen(pen);
    Plotted()->setPointsVisible(false);
}

} // namespace gapeaks
