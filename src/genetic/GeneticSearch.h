#pragma once

#include "OneBased.h"

#include <cstdint>

namespace gapeaks {

class RandomSource;

inline constexpr int PopulationSize = 50;
inline constexpr int GeneCount = 8;
inline constexpr int ParentPool = 25; // parents come from the leading RankList positions

using Gene = std::int32_t;             // 0 or 1
using ChromosomeNumber = std::int32_t; // 1 to PopulationSize
using Chromosome = OneBased<Gene, GeneCount>; // gene 1 is the least significant bit
using ChromosomeTable = OneBased<Chromosome, PopulationSize>;
using Ranking = OneBased<ChromosomeNumber, PopulationSize>;

// The whole state of the search: fixed tables, all zeros until InitPopulation,
// changed only by the three operations below. Nothing is allocated after
// construction and nothing can fail.
class GeneticSearch
{
public:
    ChromosomeTable Population{};
    ChromosomeTable Offspring{};
    Ranking RankList{};          // best first; equal fitness: higher number first
    std::int32_t Generation = 0; // steps since start; never reset

    // x = v / 256 for the value v that row k of Population encodes; only genes
    // equal to exactly 1 count. k must lie in 1 to PopulationSize.
    double Decode(ChromosomeNumber k) const;

    // Draws every gene of Population, then of Offspring, row by row and gene
    // by gene: 800 draws of RandomInt(2). Leaves RankList and Generation.
    void InitPopulation(RandomSource& random);

    // Orders the rows of Population by descending fitness into RankList.
    // Draws nothing.
    void RankPopulation();

    // One generation: rank, keep the best, breed the other 49 from the better
    // half by one-point crossover and mutation, replace, rank, count.
    // Takes 5 to 7 draws per mating, 125 to 175 in all.
    void NextGeneration(RandomSource& random);
};

} // namespace gapeaks
