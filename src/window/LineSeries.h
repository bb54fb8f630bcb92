#pragma once

#include "Series.h"

namespace gapeaks {

// A line through the points in their stored order, without markers.
class LineSeries : public Series
{
    Q_OBJECT

public:
    explicit LineSeries(const QColor& color, QObject* parent = nullptr);

    QMargins MarkerMargins() const override { return {}; }
};

} // namespace gapeaks
