#include "Fitness.h"

#include <cmath>
#include <limits>

namespace gapeaks {

// Every score must come out the same bits on every build, so the product, the
// sine and the sixth power are carried in x87 extended precision and rounded to
// double only once, at the end.
static_assert(std::numeric_limits<long double>::digits == 64,
              "Fitness needs long double to be the 80-bit extended format (64-bit "
              "significand), as on x86-64 with GCC or Clang; on this platform it would "
              "give different numbers");

namespace {
// The extended value nearest to 5 pi.
constexpr long double FivePi = 15.707963267948966192L;
} // namespace

double Fitness(double x)
{
    const long double t = static_cast<long double>(x) * FivePi;
    const long double s = std::sin(t);
    const long double p = s * s;
    return static_cast<double>(p * (p * p));
}

} // namespace gapeaks
