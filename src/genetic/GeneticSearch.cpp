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

// The place of each value's score among all distinct scores, lowest 0: two
// values get the same place exactly when their scores are equal doubles.
// Ranking by place is therefore ranking by score, ties included, with no
// Fitness call in the step.
std::array<std::uint8_t, Values> MakeScorePlaces()
{
    const std::span<const double, Values> score = GridFitness();
    std::array<double, Values> distinct;
    std::copy(score.begin(), score.end(), distinct.begin());
    std::sort(distinct.begin(), distinct.end());
    const auto last = std::unique(distinct.begin(), distinct.end());
    std::array<std::uint8_t, Values> place{};
    for (std::size_t v = 0; v < Values; ++v) {
        place[v] = static_cast<std::uint8_t>(std::lower_bound(distinct.begin(), last, score[v]) -
                                             distinct.begin());
    }
    return place;
}

const std::array<std::uint8_t, Values>& ScorePlaces()
{
    static const std::array<std::uint8_t, Values> places = MakeScorePlaces();
    return places;
}

// The population's ranking keys, padded to a whole number of 16-key vectors.
constexpr std::size_t KeySlots = 64;
using Keys = std::array<std::int16_t, KeySlots>;

// For each key, how many of the population's keys lie above it. Compiled
// twice, and the processor picks at load time: AVX2 compares 16 keys at once,
// the x86-64 baseline 8.
GAPEAKS_CLONES_AVX2 Keys KeysAbove(const Keys& key)
{
    Keys above{};
    for (std::size_t m = 0; m < PopulationSize; ++m) {
        const std::int16_t other = key[m];
        for (std::size_t k = 0; k < KeySlots; ++k) {
            above[k] = static_cast<std::int16_t>(above[k] + (key[k] < other ? 1 : 0));
        }
    }
    return above;
}

} // namespace

void GeneticSearch::SetPopulation(const ChromosomeTable& population)
{
    population_ = population;
    ranked_ = false;
}

void GeneticSearch::RankPopulation()
{
    // Descending score, and among equal scores the higher chromosome number
    // first: that is descending order of the key place * 64 + number, which
    // differs for every chromosome. Each one's position is one more than the
    // number of keys above its own. Counting them is 2500 comparisons, but
    // without a branch that depends on the data, and the compiler does them
    // 8 at a time: far quicker than a sort, whose every comparison is a
    // branch that the processor cannot foresee.
    const std::array<std::uint8_t, Values>& place = ScorePlaces();
    Keys key;
    key.fill(-1); // the slots beyond the population are above nobody
    for (int k = 1; k <= PopulationSize; ++k) {
        key[static_cast<std::size_t>(k - 1)] =
            static_cast<std::int16_t>(place[population_[k]] * 64 + k);
    }
    const std::array<std::int16_t, KeySlots> above = KeysAbove(key);
    for (int k = 1; k <= PopulationSize; ++k) {
        rankList_[above[static_cast<std::size_t>(k - 1)] + 1] = k;
    }
    ranked_ = true;
}

} // namespace gapeaks
