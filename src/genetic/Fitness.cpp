#include "Fitness.h"

#include "GridScores.h"

#include <cmath>
#include <cstddef>
#include <limits>

#if GAPEAKS_EXTENDED_FITNESS
#include "ExtendedFitness.h"
#endif

namespace gapeaks {

double Fitness(double x)
{
    // Exact: a grid value times 256 is a whole number, and x = 1 gives 256.
    const double k = x * 256;
    if (k >= 0 && k <= 256 && k == std::floor(k)) {
        return GridScores[static_cast<std::size_t>(k)];
    }
#if GAPEAKS_EXTENDED_FITNESS
    return ExtendedFitness(x);
#else
    return std::numeric_limits<double>::quiet_NaN();
#endif
}

std::span<const double, 256> GridFitness()
{
    return std::span<const double, 256>(GridScores.data(), 256);
}

} // namespace gapeaks
