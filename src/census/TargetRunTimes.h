#pragma once

#include "CensusTally.h"
#include "SearchShape.h"
#include "UInt128.h"

#include <cstdint>
#include <vector>

namespace gapeaks {

// The expected running time of a census's runs to one fixed target, as the
// field counts it: every run's running time summed exactly, then divided by
// the runs that reached the target. A run's running time is its first
// generation g at the target, or the budget of G generations for a run that
// never reached it; in evaluations, N + g x (N - E): the first population's
// N rows, then each step's N - E new ones.
struct TargetRunTime
{
    double target = 0;
    std::uint64_t runs = 0;
    std::uint64_t successes = 0; // reached by generation G
    UInt128 generationsSum = 0;  // over every run
    UInt128 evaluationsSum = 0;  // over every run

    // The sums over the successes, each exact quotient rounded once to the
    // nearest double; meaningless without a success.
    double Generations() const;
    double Evaluations() const;
};

// One per target of the tally's columns, ascending, from its counts alone:
// a run reached the target first at generation g when it is counted from g
// on, so the generations of all runs sum to the runs not counted, summed
// over generations 0 to G - 1.
std::vector<TargetRunTime> TargetRunTimes(const CensusTally& tally, const SearchShape& shape);

} // namespace gapeaks
