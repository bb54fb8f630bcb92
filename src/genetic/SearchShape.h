#pragma once

#include <cstdint>

namespace gapeaks {

inline constexpr int GeneCount = 8;

// The window's search: 50 chromosomes, parents from the leading 25 rank
// positions, one elite, two mutation chances for each first child.
inline constexpr int PopulationSize = 50;
inline constexpr int ParentPool = 25;
inline constexpr int EliteCount = 1;
inline constexpr int MutationChances = 2;

// The sizes of the search, which its variants change: how many chromosomes a
// population holds, from how many of the leading rank positions the parents
// are drawn, how many leading positions are carried over unchanged, and how
// many mutation chances each first child gets. The defaults are the window's
// search; with them every program and page runs exactly that search.
//
// A step of any shape takes its draws in the window's order:
// - rows 1 to E of the next population are the chromosomes at rank positions
//   1 to E;
// - matings fill rows i = E + 1, E + 3, ... while i <= N; each draws
//   a = RandomInt(K) + 1, b = RandomInt(K) + 1 and j = RandomInt(8) + 1;
//   row i takes genes 1 to j - 1 from the parent at position a and genes j to
//   8 from the one at b, and row i + 1, when i + 1 <= N, the reverse;
// - then C mutation chances on row i, in order: chance c draws RandomInt(2)
//   and fires on 1 when c is odd and on 0 when c is even; when it fires it
//   draws a gene m = RandomInt(8) + 1 and flips it. Row i + 1 is never
//   mutated.
// The first population draws 2 x N x 8 genes, the population's rows and then
// the offspring's, gene by gene.
struct SearchShape
{
    static constexpr int MinPopulationSize = 2;
    static constexpr int MaxPopulationSize = 256;
    static constexpr int MaxMutations = 8;

    // Code written for any shape reads the sizes at run time, and may size
    // its tables by the capacities.
    static constexpr bool Fixed = false;
    static constexpr int RowCapacity = MaxPopulationSize;
    static constexpr int MaxDrawsPerMatingCapacity = 3 + 2 * MaxMutations;

    int populationSize = PopulationSize; // N: 2 to MaxPopulationSize
    int parents = ParentPool;            // K: 1 to N
    int elites = EliteCount;             // E: 0 to N
    int mutations = MutationChances;     // C: 0 to MaxMutations

    friend constexpr bool operator==(const SearchShape&, const SearchShape&) = default;

    constexpr bool IsDefault() const { return *this == SearchShape{}; }

    // Whether every size lies in its range; the search runs only such shapes.
    constexpr bool IsValid() const
    {
        return populationSize >= MinPopulationSize && populationSize <= MaxPopulationSize &&
               parents >= 1 && parents <= populationSize && elites >= 0 &&
               elites <= populationSize && mutations >= 0 && mutations <= MaxMutations;
    }

    // The matings of a step: they fill rows E + 1, E + 3, ... up to N, two
    // rows each, the last one a single row when N - E is odd.
    constexpr int Matings() const { return (populationSize - elites + 1) / 2; }
    // The second children, which no mutation touches.
    constexpr int SecondChildren() const { return (populationSize - elites) / 2; }

    // The leading rank positions a step reads: the parents' and the elites'.
    constexpr int KeptRows() const { return parents > elites ? parents : elites; }

    // Draws of one mating: the two parents, the cut, then each mutation
    // chance, which draws its gene only when it fires.
    constexpr int MaxDrawsPerMating() const { return 3 + 2 * mutations; }
};

// One shape known to the compiler, so that the code for the window's search
// has its sizes as constants: the same members as SearchShape, all static.
template <int N, int K, int E, int C> struct FixedShape
{
    static_assert(N >= SearchShape::MinPopulationSize && N <= SearchShape::MaxPopulationSize);
    static_assert(K >= 1 && K <= N && E >= 0 && E <= N);
    static_assert(C >= 0 && C <= SearchShape::MaxMutations);

    static constexpr int populationSize = N;
    static constexpr int parents = K;
    static constexpr int elites = E;
    static constexpr int mutations = C;

    static constexpr SearchShape Value() { return {N, K, E, C}; }
    static constexpr bool Fixed = true;
    static constexpr int RowCapacity = N;
    static constexpr int MaxDrawsPerMatingCapacity = Value().MaxDrawsPerMating();

    static constexpr bool IsDefault() { return Value().IsDefault(); }
    static constexpr int Matings() { return Value().Matings(); }
    static constexpr int SecondChildren() { return Value().SecondChildren(); }
    static constexpr int KeptRows() { return Value().KeptRows(); }
    static constexpr int MaxDrawsPerMating() { return Value().MaxDrawsPerMating(); }
};

using WindowShape = FixedShape<PopulationSize, ParentPool, EliteCount, MutationChances>;
static_assert(WindowShape::IsDefault());

} // namespace gapeaks
