#include "PointSeries.h"

#include <QPainter>
#include <QScatterSeries>

#include <algorithm>

namespace gapeaks {

PointSeries::PointSeries(const QColor& color, QObject* parent)
    : Series(new QScatterSeries, color, parent)
{
    scatter_ = static_cast<QScatterSeries*>(Plotted());
    scatter_->setColor(color);
    scatter_->setBorderColor(color);
    UpdateMarker();
}

void PointSeries::SetPointer(int horizSize, int vertSize)
{
    horizSize_ = horizSize;
    vertSize_ = vertSize;
    UpdateMarker();
}

QMargins PointSeries::MarkerMargins() const
{
    // One pixel more than the half extent, as the marker's outline has width.
    return {horizSize_ + 1, vertSize_ + 1, horizSize_ + 1, vertSize_ + 1};
}

void PointSeries::UpdateMarker()
{
    // Qt's scatter markers are round or square only, and a light marker is
    // stretched to fill a markerSize square: an ellipse of another width and
    // height is painted centred into a transparent square image instead.
    const int width = 2 * horizSize_;
    const int height = 2 * vertSize_;
    const int side = std::max(width, height);
    QImage marker(side, side, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::transparent);
    {
        QPainter painter(&marker);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color());
        painter.drawEllipse(QRectF((side - width) / 2.0, (side - height) / 2.0, width, height));
    }
    marker_ = marker;
    scatter_->setMarkerSize(side);
    scatter_->setLightMarker(marker_);
}

} // namespace gapeaks
