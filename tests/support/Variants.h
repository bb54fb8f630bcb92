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
    Variant{"Window", {}, 400},
    Variant{
        "TwoRowsOneParent", {.populationSize = 2, .parents = 1, .elites = 0, .mutations = 0}, 400},
    Variant{
        "TwoRowsBothElites", {.populationSize = 2, .parents = 2, .elites = 2, .mutations = 8}, 200},
    Variant{
        "TwoRowsNoElite", {.populationSize = 2, .parents = 2, .elites = 0, .mutations = 8}, 400},
    Variant{"ThreeRowsLastMatingAlone", {.populationSize = 3, .parents = 3, .mutations = 8}, 400},
    Variant{"Largest", {.populationSize = 256, .parents = 128}, 40},
    Variant{"LargestAllParentsNoElite",
            {.populationSize = 256, .parents = 256, .elites = 0, .mutations = 8},
            25},
    Variant{"LargestAllElites",
            {.populationSize = 256, .parents = 1, .elites = 256, .mutations = 0},
            40},
    Variant{"Doubled", {.populationSize = 100, .parents = 50}, 150},
    Variant{"NoElite", {.elites = 0}, 300},
    Variant{"OneParent", {.parents = 1}, 300},
    Variant{"AllParents", {.parents = 50}, 300},
    Variant{"MoreElitesThanParents", {.parents = 10, .elites = 30}, 300},
    Variant{"OddRows", {.populationSize = 51}, 300},
    Variant{"NoMutation", {.mutations = 0}, 300},
    Variant{"EightMutations", {.mutations = 8}, 300},
    Variant{"ThreeMutationsTwoElites",
            {.populationSize = 40, .parents = 12, .elites = 2, .mutations = 3},
            300},
    Variant{"OddRowsEvenPastTheElites",
            {.populationSize = 33, .parents = 5, .elites = 3, .mutations = 5},
            300},
    Variant{"LargestOneParentNoElite",
            {.populationSize = 256, .parents = 1, .elites = 0, .mutations = 8},
            25},
};

} // namespace gapeaks::test_support
