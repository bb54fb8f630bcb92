#pragma once

#include <QFont>

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace gapeaks {

// Liberation Sans, which has Arial's metrics and Cyrillic, at a size in
// pixels: the window's positions are pixels too, and the pictures must come
// out alike as PNG and SVG whatever their resolution.
QFont SansFont(int pixels, bool bold = false);

// Puts the ticks of an axis whose range is set at round steps (1, 2 or 5
// times a power of ten, at least `minInterval`) no closer than `minSpacing`
// pixels on an axis `length` pixels long, anchored at zero, with labels of
// just the decimals the step needs, so that they keep one width.
void SetRoundTicks(QValueAxis& axis, double length, double minSpacing, double minInterval = 0);

} // namespace gapeaks
