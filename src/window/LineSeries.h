#pragma once

#include "Series.h"

QT_BEGIN_NAMESPACE
class QLineSeries;
QT_END_NAMESPACE

namespace gapeaks {

// A line through the points in their stored order, without markers.
class LineSeries : public Series
{
    Q_OBJECT

public:
    explicit LineSeries(Chart* parent);

    QMargins MarkerMargins() const override { return {}; }

protected:
    void ApplyColor(const QColor& color) override;

private:
    QLineSeries* line_;
};

} // namespace gapeaks
