#include "GeneticSearch.h"

#include "Fitness.h"
#include "TargetClones.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace gapeaks {

namespace {

constexpr std::size_t Values = 256;

std::array<std::uint8_t, Values> MakeScorePlaces()
{
    const std::span<const double, Values> score = GridFitness();
    std::array<double, Values> distinct;
    std::copy(score.begin(), score.end(), distinct.begin());
    std::sort(distinct.begin(), distinct.end());
    const auto last = std::unique(distinct.begin(), distinct.end());
    std::array<std::uint8_t, Values> place{};
    for (std::size_t v = 0; v < Values; ++v) {
        const auto rank = std::lower_bound(distinct.begin(), last, score[v]) - distinct.begin();
        place[v] = static_cast<std::uint8_t>(rank ^ 0x80);
    }
    return place;
}

} // namespace

const std::array<std::uint8_t, 256>& ScorePlaces()
{
    static const std::array<std::uint8_t, Values> places = MakeScorePlaces();
    return places;
}

void GeneticSearch::SetPopulation(const ChromosomeTable& population)
{
    population_ = population;
    ranked_ = false;
}

namespace {

constexpr int RankedCapacity = RankedRows<OneLane>(SearchShape::MaxPopulationSize);

// Compiled twice, and the processor picks at load time: AVX2 compares 32
// places at once, the x86-64 baseline 16.
GAPEAKS_CLONES_AVX2 void RankOneRun(int rows, const std::uint8_t* places, std::uint8_t* position)
{
    RankPositions<OneLane>(rows, places, position);
}

} // namespace

void GeneticSearch::RankPopulation()
{
    // Ranking by score place is ranking by score, ties included, with no
    // Fitness call in the step. The places past the last row are read as
    // part of a whole block, and their positions are not.
    const std::array<std::uint8_t, Values>& place = ScorePlaces();
    const int rows = Size();
    std::uint8_t places[RankedCapacity] = {};
    for (int k = 1; k <= rows; ++k) {
        places[k - 1] = place[population_[k]];
    }
    std::uint8_t position[RankedCapacity];
    RankOneRun(rows, places, position);
    for (int k = 1; k <= rows; ++k) {
        rankList_[position[k - 1] + 1] = k;
    }
    ranked_ = true;
}

} // namespace gapeaks
