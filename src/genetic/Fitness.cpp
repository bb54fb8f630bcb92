#include "Fitness.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace gapeaks {

// The product, the sine and the sixth power are carried in x87 extended
// precision and rounded to double only once, at the end; elsewhere long
// double is another format and every score would change.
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

const std::array<double, 256>& GridFitness()
{
    // A chromosome can only encode 256 values, and Fitness is a pure
    // function: each entry is the very double that Fitness returns for that
    // value, computed once by Fitness itself, so looking a score up instead
    // of computing it again changes no bit of any result.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> scores{};
        for (std::size_t v = 0; v < scores.size(); ++v) {
            scores[v] = Fitness(static_cast<double>(v) / 256);
        }
        return scores;
    }();
    return table;
}

} // namespace gapeaks
