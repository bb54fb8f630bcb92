#pragma once

#include "Series.h"

#include <QImage>

QT_BEGIN_NAMESPACE
class QScatterSeries;
QT_END_NAMESPACE

namespace gapeaks {

// Markers only, no connecting line. A marker is an ellipse spanning
// horizSize pixels left and right of its point and vertSize above and below
// (SetPointer).
class PointSeries : public Series
{
    Q_OBJECT

public:
    explicit PointSeries(const QColor& color, QObject* parent = nullptr);

    void SetPointer(int horizSize, int vertSize);

    // The image drawn centred on each point.
    const QImage& Marker() const { return marker_; }

    QMargins MarkerMargins() const override;

private:
    void UpdateMarker();

    QScatterSeries* scatter_;
    int horizSize_ = 4;
    int vertSize_ = 4;
    QImage marker_;
};

} // namespace gapeaks
