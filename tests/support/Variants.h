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
// and the doubled population of the README; then each operator at its
// extremes, with small and large populations: tournaments of 2 and 16,
// ranking of one parent, of 9 and of 256, roulette over two rows (where every
// weight is 0 now and then), over 17 and over 256 (the lanes look the wheel
// up a block of eight sums at a time, and 9 and 17 parents end a block
// exactly), two-point crossover (where j = k one mating in nine), uniform
// crossover (masks 0 and 255 one in 128), none, and rates of 0, 0.01, 0.5 and
// 1, a lone last row among them. `seeds` is how many runs of it a test takes,
// fewer for the large populations, whose literal runs are slow.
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
    Variant{"TournamentOfTwo", {.selection = Selection::Tournament}, 200},
    Variant{"TournamentOfSixteen", {.selection = Selection::Tournament, .tournamentSize = 16}, 150},
    Variant{"TournamentOfSixteenTwoRows",
            {.populationSize = 2,
             .parents = 2,
             .elites = 0,
             .mutations = 8,
             .selection = Selection::Tournament,
             .tournamentSize = 16},
            300},
    Variant{"TournamentOfSixteenLargest",
            {.populationSize = 256,
             .parents = 256,
             .selection = Selection::Tournament,
             .tournamentSize = 16},
            15},
    Variant{
        "TournamentTwoPoint",
        {.selection = Selection::Tournament, .tournamentSize = 3, .crossover = Crossover::TwoPoint},
        200},
    Variant{"Ranking", {.selection = Selection::Ranking}, 200},
    Variant{"RankingTwoRowsOneParent",
            {.populationSize = 2,
             .parents = 1,
             .elites = 0,
             .mutations = 0,
             .selection = Selection::Ranking},
            200},
    Variant{"RankingLargest",
            {.populationSize = 256,
             .parents = 256,
             .elites = 0,
             .mutations = 8,
             .selection = Selection::Ranking},
            15},
    Variant{"RankingNineParents",
            {.populationSize = 20, .parents = 9, .selection = Selection::Ranking},
            300},
    Variant{"RouletteAllParents", {.parents = 50, .selection = Selection::Roulette}, 200},
    Variant{"RouletteTwoRows",
            {.populationSize = 2,
             .parents = 2,
             .elites = 0,
             .mutations = 8,
             .selection = Selection::Roulette},
            400},
    Variant{"RouletteLargest",
            {.populationSize = 256, .parents = 256, .selection = Selection::Roulette},
            15},
    Variant{"RouletteSeventeenParents",
            {.populationSize = 30, .parents = 17, .selection = Selection::Roulette},
            300},
    Variant{"TwoPoint", {.crossover = Crossover::TwoPoint}, 200},
    Variant{"TwoPointTwoRows",
            {.populationSize = 2,
             .parents = 2,
             .elites = 0,
             .mutations = 8,
             .crossover = Crossover::TwoPoint},
            300},
    Variant{"TwoPointLargest",
            {.populationSize = 256, .parents = 128, .crossover = Crossover::TwoPoint},
            15},
    Variant{"UniformCrossover", {.crossover = Crossover::Uniform}, 200},
    Variant{"UniformCrossoverThreeRows",
            {.populationSize = 3, .parents = 3, .mutations = 8, .crossover = Crossover::Uniform},
            300},
    Variant{"UniformCrossoverLargest",
            {.populationSize = 256, .parents = 128, .crossover = Crossover::Uniform},
            15},
    Variant{"NoCrossover", {.crossover = Crossover::None}, 200},
    Variant{"NoCrossoverTwoRows",
            {.populationSize = 2,
             .parents = 2,
             .elites = 0,
             .mutations = 8,
             .crossover = Crossover::None},
            300},
    Variant{"RateZero", {.mutationRate = 0}, 200},
    Variant{"RateOne", {.mutationRate = 1000}, 200},
    Variant{"RateHundredth", {.mutationRate = 10}, 200},
    Variant{"RateOneTwoRows",
            {.populationSize = 2, .parents = 2, .elites = 0, .mutationRate = 1000},
            300},
    Variant{"RateHalfLastRowAlone", {.populationSize = 4, .parents = 3, .mutationRate = 500}, 300},
    Variant{"RateZeroLargest", {.populationSize = 256, .parents = 128, .mutationRate = 0}, 15},
    Variant{"RateLargestLastRowAlone",
            {.populationSize = 255, .parents = 128, .elites = 0, .mutationRate = 125},
            15},
    Variant{"RateAsManyElitesAsParents", {.parents = 10, .elites = 10, .mutationRate = 10}, 200},
    Variant{"EveryOperator",
            {.populationSize = 51,
             .parents = 20,
             .elites = 2,
             .selection = Selection::Roulette,
             .crossover = Crossover::TwoPoint,
             .mutationRate = 50},
            200},
};

} // namespace gapeaks::test_support
