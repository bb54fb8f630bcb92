/*
 * Fits an axis to its values by padding the range and choosing a round tick step.
 */
#include "AxisFit.h"

#include "NiceInterval.h"

#include <algorithm>
#include <cmath>

namespace gapeaks {

AxisRange WidenedRange(double lo, double hi, double marginBefore, double marginAfter, double length)
{
    if (lo == hi) {
        lo -= 1;
        hi += 1;
    }
    const double free = length - marginBefore - marginAfter;
    if (free > 0) {
        // The data keeps only the free pixels: 0..10 on 120 pixels with margins of 10 gives 0.1
        // per pixel, so -1..11.
        const double perPixel = (hi - lo) / free;
        lo -= marginBefore * perPixel;
        hi += marginAfter * perPixel;
    }
    return {lo, hi};
}

std::optional<AxisTicks> RoundTicks(double range, double length, double minSpacing,
                                    double minInterval)
{
    if (length <= 0 || range <= 0) {
        return std::nullopt;
    }
    const double interval = std::max(NiceInterval(range * minSpacing / length), minInterval);
    // For 0.05 the logarithm's floor is -2, hence 2 decimals; 20 needs none.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(interval))));
    return AxisTicks{interval, decimals};
}

} // namespace gapeaks
