#include "GeneticSearch.h"

#include "Fitness.h"
#include "LinearCongruential.h"
#include "RandomSource.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace gapeaks {

namespace {

constexpr std::size_t Values = 256;

// Seven draws for each of the 25 matings at most.
constexpr std::size_t MaxDrawsPerStep = 7 * ParentPool;

// The place of each value's score among all distinct scores, lowest 0: two
// values get the same place exactly when their scores are equal doubles.
// Ranking by place is therefore ranking by score, ties included, with no
// Fitness call in the step.
std::array<std::uint8_t, Values> MakeScorePlaces()
{
    const std::array<double, Values>& score = GridFitness();
    std::array<double, Values> distinct = score;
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
__attribute__((target_clones("avx2", "default"))) Keys KeysAbove(const Keys& key)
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

// Genes 1 to j - 1 of a chromosome: the part a child takes from its first
// parent when the cut is at j.
constexpr Chromosome GenesBelow(int j)
{
    return static_cast<Chromosome>((1u << (j - 1)) - 1u);
}

// Mutation flips one gene when it fires; held as bits, that is an exclusive
// or, and one without a branch.
constexpr void Flip(Chromosome& chromosome, bool fires, int gene)
{
    chromosome = static_cast<Chromosome>(chromosome ^ (static_cast<unsigned>(fires) << (gene - 1)));
}

} // namespace

template <class Random> void GeneticSearch::Initialise(Random& random)
{
    // Population first, then Offspring: the offspring genes are overwritten by
    // the first step before anyone reads them, but drawing them keeps the
    // sequence of draws that every run with the same seed takes.
    for (ChromosomeTable* table : {&population_, &offspring_}) {
        auto draws = random.Reserve(PopulationSize * GeneCount);
        for (Chromosome& row : *table) {
            unsigned value = 0;
            for (int g = 1; g <= GeneCount; ++g) {
                value |= static_cast<unsigned>(draws.Int(2)) << (g - 1);
            }
            row = static_cast<Chromosome>(value);
        }
    }
    ranked_ = false;
}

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

template <class Random> void GeneticSearch::Step(Random& random)
{
    // A fresh population has no ranking yet, so the step ranks first. A
    // ranking depends on nothing but the population, and the population has
    // not changed since the previous step ranked it at its end: that ranking
    // is the one this step would compute.
    if (!ranked_) {
        RankPopulation();
    }

    // The parents come from the leading ParentPool positions of the ranking;
    // their chromosomes are gathered once, not looked up at every draw.
    std::array<Chromosome, ParentPool> pool;
    for (int r = 1; r <= ParentPool; ++r) {
        pool[static_cast<std::size_t>(r - 1)] = population_[rankList_[r]];
    }

    // The children are bred into a table of the step's own, which nothing
    // else can reach: the compiler can then keep the draws' position in a
    // register instead of reloading it after every child written.
    ChromosomeTable children;

    // The one elite: the best chromosome survives unchanged in row 1.
    children[1] = pool[0];

    // 25 matings; mating i fills rows i and i + 1, the last one row 50 alone,
    // its parent b giving genes j to 8 of that row. The draws are taken in a
    // fixed order, so that a seed always gives the same run.
    auto draws = random.Reserve(MaxDrawsPerStep);
    for (int i = 2; i <= PopulationSize; i += 2) {
        const Chromosome parentA = pool[static_cast<std::size_t>(draws.Int(ParentPool))];
        const Chromosome parentB = pool[static_cast<std::size_t>(draws.Int(ParentPool))];
        const int j = draws.Int(GeneCount) + 1;

        // One-point crossover at j: genes 1 to j - 1 from one parent, genes j
        // to 8 from the other.
        const Chromosome below = GenesBelow(j);
        Chromosome first = static_cast<Chromosome>((parentA & below) | (parentB & ~below));
        if (i + 1 <= PopulationSize) {
            children[i + 1] = static_cast<Chromosome>((parentB & below) | (parentA & ~below));
        }

        // Two independent chances to mutate the first child, one firing on a
        // draw of 1 and the other on a draw of 0, each drawing its gene only
        // when it fires; the second child is never mutated.
        const bool firstFires = draws.Int(2) == 1;
        Flip(first, firstFires, draws.IntIf(firstFires, GeneCount) + 1);
        const bool secondFires = draws.Int(2) == 0;
        Flip(first, secondFires, draws.IntIf(secondFires, GeneCount) + 1);
        children[i] = first;
    }

    offspring_ = children;
    population_ = offspring_;
    RankPopulation();
    ++generation_;
}

void GeneticSearch::InitPopulation(RandomSource& random)
{
    Initialise(random);
}

void GeneticSearch::InitPopulation(LinearCongruential& random)
{
    Initialise(random);
}

void GeneticSearch::NextGeneration(RandomSource& random)
{
    Step(random);
}

void GeneticSearch::NextGeneration(LinearCongruential& random)
{
    Step(random);
}

} // namespace gapeaks
