#include "ScoreUnits.h"

#include "Fitness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace gapeaks {

const ScoreUnits& ScoreUnits::Get()
{
    static const ScoreUnits units;
    return units;
}

ScoreUnits::ScoreUnits()
{
    const auto scores = GridFitness();
    // A double m * 2^e with an odd 53-bit integer m is a whole number of
    // units 2^-x for any x >= -e.
    for (const double score : scores) {
        if (score == 0) {
            continue;
        }
        int e = 0;
        double mantissa = std::frexp(score, &e); // score = mantissa * 2^e, mantissa in [0.5, 1)
        int bits = 0;
        while (mantissa != std::floor(mantissa)) {
            mantissa *= 2;
            ++bits;
        }
        exponent_ = std::max(exponent_, bits - e);
    }
    // A census sums at most 2^32 scores of at most 2^exponent_ units each:
    // (2^32 - 1) * 2^95 stays below 2^127, a bit to spare in 128.
    constexpr int MaxRunBits = 32;
    if (exponent_ > 127 - MaxRunBits) {
        throw std::logic_error("score units too small for exact sums");
    }
    for (std::size_t v = 0; v < scores.size(); ++v) {
        units_[v] = UInt128::FromWhole(std::ldexp(scores[v], exponent_));
    }
}

double ScoreUnits::ExactMean(UInt128 total, std::uint64_t count, int unitExponent)
{
    if (count == 0 || total == 0) {
        return 0;
    }
    // Long division of total by count into a quotient of 64 to 65 bits, the
    // remainder kept as a sticky last bit: a 64-bit integer whose lowest bit
    // says "and something more" rounds to the nearest double exactly as the
    // exact quotient would.
    UInt128 quotient = total / count;
    UInt128 remainder = total % count;
    int exponent = -unitExponent;
    constexpr UInt128 low = UInt128{1} << 63;
    while (quotient < low) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= count) {
            quotient |= 1;
            remainder -= count;
        }
        --exponent;
    }
    bool sticky = remainder != 0;
    while (quotient.High() != 0) {
        sticky = sticky || (quotient & 1) != 0;
        quotient >>= 1;
        ++exponent;
    }
    const auto significand = static_cast<std::uint64_t>(quotient) | (sticky ? 1u : 0u);
    return std::ldexp(static_cast<double>(significand), exponent);
}

} // namespace gapeaks
