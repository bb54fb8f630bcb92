#pragma once

#include "SearchShape.h"

#include <array>
#include <cstdint>
#include <ostream>

namespace gapeaks::test_support {

// Shapes of the search that the tests run against the literal reference:
// the extremes of every setting (2 and 256 rows, 1 and N parents, 0 and N
// elites, 0 and 8 mutation chances), a last mating that fills one row, more
// elites than parents, and the doubled population of the README; then each
// operator at its extremes, with small and large populations: tournaments
// of 2 and 16, ranking of one parent, of 9 and of 256, roulette over two
// rows (where every weight is 0 now and then), over 17 and over 256 (the
// lanes look the wheel up a block of eight sums at a time, and 9 and 17
// parents end a block exactly), two-point crossover (where j = k one mating
// in nine), uniform crossover (masks 0 and 255 one in 128), none, and rates
// of 0, 0.01, 0.5 and 1, a lone last row among them. `seeds` is how many
// runs of it a test takes, fewer for the large populations, whose literal
// runs are slow.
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
    Variant{"TournamentOfTwo", {50, 25, 1, 2, Selection::Tournament, 2}, 200},
    Variant{"TournamentOfSixteen", {50, 25, 1, 2, Selection::Tournament, 16}, 150},
    Variant{"TournamentOfSixteenTwoRows", {2, 2, 0, 8, Selection::Tournament, 16}, 300},
    Variant{"TournamentOfSixteenLargest", {256, 256, 1, 2, Selection::Tournament, 16}, 15},
    Variant{
        "TournamentTwoPoint", {50, 25, 1, 2, Selection::Tournament, 3, Crossover::TwoPoint}, 200},
    Variant{"Ranking", {50, 25, 1, 2, Selection::Ranking}, 200},
    Variant{"RankingTwoRowsOneParent", {2, 1, 0, 0, Selection::Ranking}, 200},
    Variant{"RankingLargest", {256, 256, 0, 8, Selection::Ranking}, 15},
    Variant{"RankingNineParents", {20, 9, 1, 2, Selection::Ranking}, 300},
    Variant{"RouletteAllParents", {50, 50, 1, 2, Selection::Roulette}, 200},
    Variant{"RouletteTwoRows", {2, 2, 0, 8, Selection::Roulette}, 400},
    Variant{"RouletteLargest", {256, 256, 1, 2, Selection::Roulette}, 15},
    Variant{"RouletteSeventeenParents", {30, 17, 1, 2, Selection::Roulette}, 300},
    Variant{"TwoPoint", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::TwoPoint}, 200},
    Variant{"TwoPointTwoRows", {2, 2, 0, 8, Selection::Uniform, 2, Crossover::TwoPoint}, 300},
    Variant{"TwoPointLargest", {256, 128, 1, 2, Selection::Uniform, 2, Crossover::TwoPoint}, 15},
    Variant{"UniformCrossover", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::Uniform}, 200},
    Variant{
        "UniformCrossoverThreeRows", {3, 3, 1, 8, Selection::Uniform, 2, Crossover::Uniform}, 300},
    Variant{
        "UniformCrossoverLargest", {256, 128, 1, 2, Selection::Uniform, 2, Crossover::Uniform}, 15},
    Variant{"NoCrossover", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::None}, 200},
    Variant{"NoCrossoverTwoRows", {2, 2, 0, 8, Selection::Uniform, 2, Crossover::None}, 300},
    Variant{"RateZero", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::OnePoint, 0}, 200},
    Variant{"RateOne", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::OnePoint, 1000}, 200},
    Variant{"RateHundredth", {50, 25, 1, 2, Selection::Uniform, 2, Crossover::OnePoint, 10}, 200},
    Variant{"RateOneTwoRows", {2, 2, 0, 2, Selection::Uniform, 2, Crossover::OnePoint, 1000}, 300},
    Variant{
        "RateHalfLastRowAlone", {4, 3, 1, 2, Selection::Uniform, 2, Crossover::OnePoint, 500}, 300},
    Variant{"RateZeroLargest", {256, 128, 1, 2, Selection::Uniform, 2, Crossover::OnePoint, 0}, 15},
    Variant{"RateLargestLastRowAlone",
            {255, 128, 0, 2, Selection::Uniform, 2, Crossover::OnePoint, 125},
            15},
    Variant{"RateAsManyElitesAsParents",
            {50, 10, 10, 2, Selection::Uniform, 2, Crossover::OnePoint, 10},
            200},
    Variant{"EveryOperator", {51, 20, 2, 2, Selection::Roulette, 2, Crossover::TwoPoint, 50}, 200},
};

} // namespace gapeaks::test_support
