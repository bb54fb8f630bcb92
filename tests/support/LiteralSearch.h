#pragma once

#include "Diversity.h"
#include "GeneticSearch.h"
#include "SearchShape.h"

#include <cmath>
#include <cstdint>

namespace gapeaks {

// The search written the slow, literal way, as the reference that the fast
// GeneticSearch and the census's lanes must match bit for bit: eight 32-bit
// genes per row, every score computed by Fitness at every use, ranking by N
// passes of minimum selection, crossover in two passes that write gene j
// twice, each mutation chance drawn and tested on its own, two rankings per
// step; the parents drawn by walking the wheel one position at a time, the
// roulette's weights from Fitness at every draw, the other crossovers gene by
// gene. Any shape of the search: its sizes are read where the window's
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

    // The population's diversity counted the long way, from the genes and
    // the ranking as they stand: a row is a new value when no earlier row
    // equals it gene for gene, the distance is summed pair by pair and gene
    // by gene, and a copy of the best equals row rankList[1] in every gene.
    Diversity CountDiversity() const;

private:
    // A parent's rank position, drawn by the selection.
    template <class Random> int DrawParent(Random& random);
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

template <class Random> int LiteralSearch::DrawParent(Random& random)
{
    const int k = shape.parents;
    switch (shape.selection) {
    case Selection::Uniform:
        return random.RandomInt(k) + 1;
    case Selection::Tournament: {
        int best = k + 1;
        for (int t = 1; t <= shape.tournamentSize; ++t) {
            const int entrant = random.RandomInt(k) + 1;
            if (entrant < best) {
                best = entrant;
            }
        }
        return best;
    }
    case Selection::Ranking: {
        const int r = random.RandomInt(k * (k + 1) / 2);
        int sum = 0;
        for (int p = 1; p <= k; ++p) {
            sum += k + 1 - p;
            if (sum > r) {
                return p;
            }
        }
        return 0;
    }
    case Selection::Roulette: {
        std::int64_t weight[Rows + 1];
        std::int64_t total = 0;
        for (int q = 1; q <= k; ++q) {
            weight[q] =
                static_cast<std::int64_t>(std::floor(Fitness(Decode(rankList[q])) * 4194304.0));
            total += weight[q];
        }
        if (total == 0) {
            return random.RandomInt(k) + 1;
        }
        const std::int64_t r = random.RandomInt(static_cast<std::int32_t>(total));
        std::int64_t sum = 0;
        for (int p = 1; p <= k; ++p) {
            sum += weight[p];
            if (sum > r) {
                return p;
            }
        }
        return 0;
    }
    }
    return 0;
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
        const int a = DrawParent(random);
        const int b = DrawParent(random);
        if (shape.crossover == Crossover::OnePoint) {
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
        } else {
            int lo = 0;
            int hi = 0;
            int mask = 0;
            if (shape.crossover == Crossover::TwoPoint) {
                const int j = random.RandomInt(GeneCount + 1) + 1;
                const int k = random.RandomInt(GeneCount + 1) + 1;
                lo = j < k ? j : k;
                hi = j < k ? k : j;
            } else if (shape.crossover == Crossover::Uniform) {
                mask = random.RandomInt(256);
            }
            for (int g = 1; g <= GeneCount; ++g) {
                bool fromB = false;
                if (shape.crossover == Crossover::TwoPoint) {
                    fromB = g >= lo && g < hi;
                } else if (shape.crossover == Crossover::Uniform) {
                    fromB = (mask >> (g - 1)) % 2 == 1;
                }
                offspring[i][g] = population[rankList[fromB ? b : a]][g];
                if (i + 1 <= n) {
                    offspring[i + 1][g] = population[rankList[fromB ? a : b]][g];
                }
            }
        }
        if (shape.mutationRate == SearchShape::NoRate) {
            for (int c = 1; c <= shape.mutations; ++c) {
                const int fires = c % 2 == 1 ? 1 : 0;
                if (random.RandomInt(2) == fires) {
                    Flip(offspring[i][random.RandomInt(GeneCount) + 1]);
                }
            }
        } else {
            for (int child = i; child <= i + 1 && child <= n; ++child) {
                for (int g = 1; g <= GeneCount; ++g) {
                    if (random.RandomInt(1000) < shape.mutationRate) {
                        Flip(offspring[child][g]);
                    }
                }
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
