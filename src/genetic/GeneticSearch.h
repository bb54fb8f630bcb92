#pragma once

#include "OneBased.h"
#include "SearchRules.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace gapeaks {

using Gene = std::int32_t;             // 0 or 1
using ChromosomeNumber = std::int32_t; // 1 to PopulationSize

// Eight genes held as the value v (0 to 255) that they encode: gene g is bit
// g - 1, so gene 1 is the least significant. Every gene is 0 or 1 by
// construction, and crossover and mutation become masks.
using Chromosome = std::uint8_t;
using ChromosomeTable = OneBased<Chromosome, PopulationSize>;
using Ranking = OneBased<ChromosomeNumber, PopulationSize>;

constexpr Gene GeneOf(Chromosome chromosome, int g)
{
    return (chromosome >> (g - 1)) & 1;
}

// The place of each value's score among all distinct scores, lowest 0: two
// values get the same place exactly when their scores are equal doubles, so
// ranking by place is ranking by score, ties included. The places are held
// with their top bit flipped, place ^ 0x80: read as signed bytes they keep
// their order, and every instruction set compares signed bytes. There are
// 136 places, so a place plus one still fits.
const std::array<std::uint8_t, 256>& ScorePlaces();

// What the search draws from: Reserve<Count>() gives an object through which
// up to Count draws are taken, Int(n) from 0 to n - 1 and IntIf(take, n),
// which draws only when `take` is true and else gives 0 without a draw.
// LinearCongruential in the programs, scripted draws in the tests.
template <class Random>
concept DrawSource = requires(Random& random)
{
    random.template Reserve<1>().Int(2);
    random.template Reserve<1>().IntIf(true, 2);
};

// The whole state of the search: fixed tables, all zeros until InitPopulation.
// Only the operations below change them, which is what lets a step skip its
// first ranking when the population is already ranked. Nothing is allocated
// after construction and nothing can fail.
class GeneticSearch
{
public:
    const ChromosomeTable& Population() const { return population_; }
    const ChromosomeTable& Offspring() const { return offspring_; }
    const Ranking& RankList() const { return rankList_; }   // best first; ties: higher number first
    std::int32_t Generation() const { return generation_; } // steps since start; never reset

    // x = v / 256 for the value v that row k of Population encodes. k must lie
    // in 1 to PopulationSize.
    double Decode(ChromosomeNumber k) const { return population_[k] / 256.0; }

    // Draws every gene of Population, then of Offspring, row by row and gene
    // by gene: 800 draws of RandomInt(2). Leaves RankList and Generation, so
    // RankList describes nothing until the next ranking.
    template <DrawSource Random> void InitPopulation(Random& random);

    // Orders the rows of Population by descending fitness into RankList.
    // Draws nothing.
    void RankPopulation();

    // One generation: rank, keep the best, breed the other 49 from the better
    // half by one-point crossover and mutation, replace, rank, count.
    // Takes 5 to 7 draws per mating, 125 to 175 in all.
    template <DrawSource Random> void NextGeneration(Random& random);

    // Puts a population of one's own choosing in place, for the tests and
    // benchmarks that need exact matings; RankList then describes nothing
    // until the next ranking.
    void SetPopulation(const ChromosomeTable& population);

private:
    // Seven draws for each of the 25 matings at most.
    static constexpr std::size_t MaxDrawsPerStep = 7 * ParentPool;

    ChromosomeTable population_{};
    ChromosomeTable offspring_{};
    Ranking rankList_{};
    std::int32_t generation_ = 0;
    bool ranked_ = false; // RankList describes Population
};

template <DrawSource Random> void GeneticSearch::InitPopulation(Random& random)
{
    // Population first, then Offspring: the offspring genes are overwritten by
    // the first step before anyone reads them, but drawing them keeps the
    // sequence of draws that every run with the same seed takes.
    for (ChromosomeTable* table : {&population_, &offspring_}) {
        auto draws = random.template Reserve<PopulationSize * GeneCount>();
        DrawRows<OneLane>(&(*table)[1], draws);
    }
    ranked_ = false;
}

template <DrawSource Random> void GeneticSearch::NextGeneration(Random& random)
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
    Chromosome pool[ParentPool];
    for (int r = 1; r <= ParentPool; ++r) {
        pool[r - 1] = population_[rankList_[r]];
    }

    // The children are bred into a table of the step's own, which nothing
    // else can reach: the compiler can then keep the draws' position in a
    // register instead of reloading it after every child written.
    ChromosomeTable children;
    auto draws = random.template Reserve<MaxDrawsPerStep>();
    BreedChildren<OneLane>(pool, &children[1], draws);

    offspring_ = children;
    population_ = offspring_;
    RankPopulation();
    ++generation_;
}

} // namespace gapeaks
