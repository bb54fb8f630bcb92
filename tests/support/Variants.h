#pragma once

#include "SearchShape.h"

#include <array>
#include <cstdint>
#include <ostream>

namespace gapeaks::test_support {

// Shapes of the search that the tests run against the literal reference:
// the extremes of every setting (2 and 256 rows, 1 and N parents, 0 and N
// elites, 0 and 8 mutation chances), a last mating that fills one row, more
// elites than parents, an even number of rows past the elites in an odd or in
// the largest population, which a compiler once bred a mating too many for,
// and the doubled population of the README. `seeds` is
// how many runs of it a test takes, fewer for the large populations, whose
// literal runs are slow.
struct Variant
{
    const char* name;
    SearchShape shape;
    std::uint32_t seeds;

    friend void PrintTo(const Variant& v, std::ostream* out) { *out << v.name; }
};

inline constexpr std::array Variants = {
    Variant{"Window", {50, 25, 1, 2}, 400},
    Variant{"TwoRowsOneParent", {2, 1, 0, 0}, 400},
    Variant{"TwoRowsBothElites", {2, 2, 2, 8}, 200},
    Variant{"TwoRowsNoElite", {2, 2, 0, 8}, 400},
    Variant{"ThreeRowsLastMatingAlone", {3, 3, 1, 8}, 400},
    Variant{"Largest", {256, 128, 1, 2}, 40},
    Variant{"LargestAllParentsNoElite", {256, 256, 0, 8}, 25},
    Variant{"LargestAllElites", {256, 1, 256, 0}, 40},
    Variant{"Doubled", {100, 50, 1, 2}, 150},
    Variant{"NoElite", {50, 25, 0, 2}, 300},
    Variant{"OneParent", {50, 1, 1, 2}, 300},
    Variant{"AllParents", {50, 50, 1, 2}, 300},
    Variant{"MoreElitesThanParents", {50, 10, 30, 2}, 300},
    Variant{"OddRows", {51, 25, 1, 2}, 300},
    Variant{"NoMutation", {50, 25, 1, 0}, 300},
    Variant{"EightMutations", {50, 25, 1, 8}, 300},
    Variant{"ThreeMutationsTwoElites", {40, 12, 2, 3}, 300},
    Variant{"OddRowsEvenPastTheElites", {33, 5, 3, 5}, 300},
    Variant{"LargestOneParentNoElite", {256, 1, 0, 8}, 25},
};

} // namespace gapeaks::test_support
