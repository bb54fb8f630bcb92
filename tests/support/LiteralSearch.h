#pragma once

#include "GeneticSearch.h"

#include <cstdint>

namespace gapeaks {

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
    // Draws one at a time, through random.RandomInt(n).
    template <class Random> void InitPopulation(Random& random);
    void RankPopulation();
    template <class Random> void NextGeneration(Random& random);

    // The tables in GeneticSearch's terms, and back.
    ChromosomeTable Population() const;
    ChromosomeTable Offspring() const;
    Ranking RankList() const;
    void SetPopulation(const ChromosomeTable& values);

private:
    static void Flip(Gene& gene) { gene = gene == 1 ? 0 : 1; }
};

template <class Random> void LiteralSearch::InitPopulation(Random& random)
{
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = random.RandomInt(2);
        }
    }
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            offspring[k][g] = random.RandomInt(2);
        }
    }
}

template <class Random> void LiteralSearch::NextGeneration(Random& random)
{
    RankPopulation();
    for (int g = 1; g <= GeneCount; ++g) {
        offspring[1][g] = population[rankList[1]][g];
    }
    for (int i = 2; i <= PopulationSize; i += 2) {
        const int a = random.RandomInt(ParentPool) + 1;
        const int b = random.RandomInt(ParentPool) + 1;
        const int j = random.RandomInt(GeneCount) + 1;
        for (int g = 1; g <= j; ++g) {
            offspring[i][g] = population[rankList[a]][g];
            if (i + 1 <= PopulationSize) {
                offspring[i + 1][g] = population[rankList[b]][g];
            }
        }
        for (int g = j; g <= GeneCount; ++g) {
            offspring[i][g] = population[rankList[b]][g];
            if (i + 1 <= PopulationSize) {
                offspring[i + 1][g] = population[rankList[a]][g];
            }
        }
        if (random.RandomInt(2) == 1) {
            Flip(offspring[i][random.RandomInt(GeneCount) + 1]);
        }
        if (random.RandomInt(2) == 0) {
            Flip(offspring[i][random.RandomInt(GeneCount) + 1]);
        }
    }
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = offspring[k][g];
        }
    }
    RankPopulation();
    ++generation;
}

} // namespace gapeaks
