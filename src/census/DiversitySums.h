#pragma once

#include <cstddef>

namespace gapeaks {

// A generation's sums of the diversity of runs (Diversity.h), in this order:
// over every run, then the same three over the runs whose best is not at
// fitness 1.
struct DiversitySums
{
    static constexpr std::size_t Distinct = 0;
    static constexpr std::size_t Distance = 1;
    static constexpr std::size_t BestCopies = 2;
    static constexpr std::size_t BelowOne = 3; // added to one of the three above
    static constexpr std::size_t Count = 6;
};

} // namespace gapeaks
