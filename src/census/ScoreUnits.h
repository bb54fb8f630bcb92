#pragma once

#include "GeneticSearch.h"
#include "UInt128.h"

#include <array>
#include <cstdint>

namespace gapeaks {

// The 256 scores as whole multiples of one unit, the smallest power of two
// that divides every one of them: 2^-91, set by the smallest score but zero,
// that of v = 51 (about 3.4e-12). A sum of scores in units is exact whatever
// the order of its terms: with scores up to 1 and at most 2^32 terms, one per
// seed, it stays below 2^123.
class ScoreUnits
{
public:
    static const ScoreUnits& Get();

    UInt128 Of(Chromosome value) const { return units_[value]; }
    // The unit is 2^-Exponent(); a tally file names it.
    int Exponent() const { return exponent_; }

    // total / count in units, as the double nearest to the exact quotient
    // (ties to even); 0 when count is 0.
    double Mean(UInt128 total, std::uint64_t count) const
    {
        return ExactMean(total, count, exponent_);
    }

    // total * 2^-exponent / count as the double nearest to the exact
    // quotient (ties to even); 0 when count is 0.
    static double ExactMean(UInt128 total, std::uint64_t count, int exponent);

private:
    ScoreUnits();

    int exponent_ = 0;
    std::array<UInt128, 256> units_{};
};

} // namespace gapeaks
