#pragma once

#include "OneBased.h"

#include <cstdint>

namespace gapeaks {

class LinearCongruential;
class RandomSource;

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

// The whole state of the search: fixed tables, all zeros until InitPopulation.
// Only the operations below change them, which is what lets a step skip its
// first ranking when the population is already ranked. Nothing is allocated
// after construction and nothing can fail.
//
// The draws come from a RandomSource: LinearCongruential in the programs,
// scripted draws in the tests. The overloads for LinearCongruential are the
// same code compiled with direct, inlined draws instead of virtual calls.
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
    void InitPopulation(RandomSource& random);
    void InitPopulation(LinearCongruential& random);

    // Orders the rows of Population by descending fitness into RankList.
    // Draws nothing.
    void RankPopulation();

    // One generation: rank, keep the best, breed the other 49 from the better
    // half by one-point crossover and mutation, replace, rank, count.
    // Takes 5 to 7 draws per mating, 125 to 175 in all.
    void NextGeneration(RandomSource& random);
    void NextGeneration(LinearCongruential& random);

    // Puts a population of one's own choosing in place, for the tests and
    // benchmarks that need exact matings; RankList then describes nothing
    // until the next ranking.
    void SetPopulation(const ChromosomeTable& population);

private:
    template <class Random> void Initialise(Random& random);
    template <class Random> void Step(Random& random);

    ChromosomeTable population_{};
    ChromosomeTable offspring_{};
    Ranking rankList_{};
    std::int32_t generation_ = 0;
    bool ranked_ = false; // RankList describes Population
};

} // namespace gapeaks
