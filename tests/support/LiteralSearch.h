#pragma once

#include "GeneticSearch.h"
#include "SearchShape.h"

#include <cstdint>

namespace gapeaks {

// The search written the slow, literal way, as the reference that the fast
// GeneticSearch and the census's lanes must match bit for bit: eight 32-bit
// genes per row, every score computed by Fitness at every use, ranking by N
// passes of minimum selection, crossover in two passes that write gene j
// twice, each mutation chance drawn and tested on its own, two rankings per
// step. Any shape of the search: its sizes are read where the window's
// constants would stand. Tests compare the two table by table; the census
// benchmark measures how much faster the real one is.
class LiteralSearch
{
public:
    static constexpr int Rows = SearchShape::MaxPopulationSize;

    explicit LiteralSearch(const SearchShape& sizes = {}) : shape(sizes) {}

    SearchShape shape;
    Gene population[Rows + 1][GeneCount + 1] = {};
    Gene offspring[Rows + 1][GeneCount + 1] = {};
    ChromosomeNumber rankList[Rows + 1] = {};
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
    const int n = shape.populationSize;
    for (int k = 1; k <= n; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = random.RandomInt(2);
        }
    }
    for (int k = 1; k <= n; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            offspring[k][g] = random.RandomInt(2);
        }
    }
}

template <class Random> void LiteralSearch::NextGeneration(Random& random)
{
    const int n = shape.populationSize;
    RankPopulation();
    for (int e = 1; e <= shape.elites; ++e) {
        for (int g = 1; g <= GeneCount; ++g) {
            offspring[e][g] = population[rankList[e]][g];
        }
    }
    for (int i = shape.elites + 1; i <= n; i += 2) {
        const int a = random.RandomInt(shape.parents) + 1;
        const int b = random.RandomInt(shape.parents) + 1;
        const int j = random.RandomInt(GeneCount) + 1;
        for (int g = 1; g <= j; ++g) {
            offspring[i][g] = population[rankList[a]][g];
            if (i + 1 <= n) {
                offspring[i + 1][g] = population[rankList[b]][g];
            }
        }
        for (int g = j; g <= GeneCount; ++g) {
            offspring[i][g] = population[rankList[b]][g];
            if (i + 1 <= n) {
                offspring[i + 1][g] = population[rankList[a]][g];
            }
        }
        for (int c = 1; c <= shape.mutations; ++c) {
            const int fires = c % 2 == 1 ? 1 : 0;
            if (random.RandomInt(2) == fires) {
                Flip(offspring[i][random.RandomInt(GeneCount) + 1]);
            }
        }
    }
    for (int k = 1; k <= n; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = offspring[k][g];
        }
    }
    RankPopulation();
    ++generation;
}

} // namespace gapeaks
