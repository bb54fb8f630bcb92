#pragma once

#include <optional>

namespace gapeaks {

// How the window's charts and the pages fit an axis to their values, free of
// any chart library: the range, and the round steps of its ticks.

struct AxisRange
{
    double lo = 0;
    double hi = 0;
};

// lo..hi widened by marginBefore and marginAfter pixels out of the axis'
// `length` in pixels, so that markers drawn at the ends stay whole. A single
// value gets a range of some length, lo - 1 .. hi + 1, centred on it.
AxisRange WidenedRange(double lo, double hi, double marginBefore, double marginAfter,
                       double length);

struct AxisTicks
{
    double interval = 0; // 1, 2 or 5 times a power of ten
    int decimals = 0;    // the decimals a label needs at that step
};

// Ticks anchored at zero at a round step (at least `minInterval`) no closer
// than `minSpacing` pixels on an axis `length` pixels long spanning `range`;
// none when the axis has no length or no range.
std::optional<AxisTicks> RoundTicks(double range, double length, double minSpacing,
                                    double minInterval = 0);

} // namespace gapeaks
