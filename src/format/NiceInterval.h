#pragma once

namespace gapeaks {

// The smallest of 1, 2 and 5 times a power of ten that is not below raw
// (raw > 0): the step between an axis's ticks, so that they land on round
// numbers.
double NiceInterval(double raw);

} // namespace gapeaks
