#pragma once

#include <algorithm>
#include <cstdint>

namespace gapeaks {

// The sizes of the search, which its variants change: how many chromosomes a
// population holds, from how many of the leading rank positions the parents
// are drawn, how many leading positions are carried over unchanged, and how
// many mutation chances each first child gets. The defaults are the window's
// search; with them every program and page runs exactly that search.
struct SearchShape
{
    static constexpr int MinPopulationSize = 2;
    static constexpr int MaxPopulationSize = 256;
    static constexpr int MaxMutations = 8;

    int populationSize = 50; // N: 2 to MaxPopulationSize
    int parents = 25;        // K: 1 to N
    int elites = 1;          // E: 0 to N
    int mutations = 2;       // C: 0 to MaxMutations

    friend constexpr bool operator==(const SearchShape&, const SearchShape&) = default;

    constexpr bool IsDefault() const { return *this == SearchShape{}; }

    // The matings of a step: they fill rows E + 1, E + 3, ... up to N, two
    // rows each, the last one a single row when N - E is odd.
    constexpr int Matings() const { return (populationSize - elites + 1) / 2; }

    // The leading rank positions a step reads: the parents' and the elites'.
    constexpr int KeptRows() const { return std::max(parents, elites); }

    // Draws of one mating: the two parents, the cut, then each mutation
    // chance, which draws its gene only when it fires.
    constexpr int MinDrawsPerMating() const { return 3 + mutations; }
    constexpr int MaxDrawsPerMating() const { return 3 + 2 * mutations; }
};

} // namespace gapeaks
