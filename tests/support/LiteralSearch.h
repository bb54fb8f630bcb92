#pragma once

#include "GeneticSearch.h"

#include <cstdint>

namespace gapeaks {

class RandomSource;

// The search written the slow, literal way, as the reference that the fast
// GeneticSearch must match bit for bit: eight 32-bit genes per row, every
// score computed by Fitness at every use, ranking by 50 passes of minimum
// selection, crossover in two passes that write gene j twice, two rankings
// per step. Tests compare the two table by table; the census benchmark
// measures how much faster the real one is.
class LiteralSearch
{
public:
    Gene population[PopulationSize + 1][GeneCount + 1] = {};
    Gene offspring[PopulationSize + 1][GeneCount + 1] = {};
    ChromosomeNumber rankList[PopulationSize + 1] = {};
    std::int32_t generation = 0;

    double Decode(ChromosomeNumber k) const;
    void InitPopulation(RandomSource& random);
    void RankPopulation();
    void NextGeneration(RandomSource& random);

    // The tables in GeneticSearch's terms, and back.
    ChromosomeTable Population() const;
    ChromosomeTable Offspring() const;
    Ranking RankList() const;
    void SetPopulation(const ChromosomeTable& values);
};

} // namespace gapeaks
