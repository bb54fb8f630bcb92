#include "ExtendedFitness.h"

#include <cmath>
#include <limits>

namespace gapeaks {

static_assert(std::numeric_limits<long double>::digits == 64,
              "ExtendedFitness needs long double to be the 80-bit extended format (64-bit "
              "significand), as on x86-64; the build leaves it out elsewhere");

namespace {
// The extended value nearest to 5 pi.
constexpr long double FivePi = 15.707963267948966192L;
} // namespace

double ExtendedFitness(double x)
{
    // The product, the sine and the sixth power (squared, then times its
    // square) are carried in extended precision and rounded to double once.
    const long double t = static_cast<long double>(x) * FivePi;
    const long double s = std::sin(t);
    const long double p = s * s;
    return static_cast<double>(p * (p * p));
}

} // namespace gapeaks
