#pragma once

#include "OneBased.h"

#include <cstddef>
#include <cstdint>

namespace gapeaks {

inline constexpr int PopulationSize = 50;
inline constexpr int GeneCount = 8;
inline constexpr int ParentPool = 25; // parents come from the leading RankList positions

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

    // Genes 1 to j - 1 of a chromosome: the part a child takes from its
    // first parent when the cut is at j.
    static constexpr Chromosome GenesBelow(int j)
    {
        return static_cast<Chromosome>((1u << (j - 1)) - 1u);
    }

    // Mutation flips one gene when it fires; held as bits, that is an
    // exclusive or, and one without a branch.
    static constexpr void Flip(Chromosome& chromosome, bool fires, int gene)
    {
        chromosome =
            static_cast<Chromosome>(chromosome ^ (static_cast<unsigned>(fires) << (gene - 1)));
    }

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

    // The one elite: the best chromosome survives unchanged in row 1.
    children[1] = pool[0];

    // 25 matings; mating i fills rows i and i + 1, the last one row 50 alone,
    // its parent b giving genes j to 8 of that row. The draws are taken in a
    // fixed order, so that a seed always gives the same run.
    auto draws = random.template Reserve<MaxDrawsPerStep>();
    for (int i = 2; i <= PopulationSize; i += 2) {
        const Chromosome parentA = pool[draws.Int(ParentPool)];
        const Chromosome parentB = pool[draws.Int(ParentPool)];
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

} // namespace gapeaks
