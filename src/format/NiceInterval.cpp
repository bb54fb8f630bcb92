/*
 * Rounds up within raw's own decade: 0.3 gives 0.5.
 */
#include "NiceInterval.h"

#include <cmath>
#include <initializer_list>

namespace gapeaks {

double NiceInterval(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double step : {1.0, 2.0, 5.0}) {
        if (step * power >= raw) {
            return step * power;
        }
    }
    // Reached when raw exceeds 5 * power: 7 gives 10.
    return 10 * power;
}

} // namespace gapeaks
