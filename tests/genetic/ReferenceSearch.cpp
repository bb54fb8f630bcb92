/*
 * Ranks a population by fitness and advances it one generation, directly on the search's own
 * tables. A step ranks the rows, breeds into Offspring from parents looked up through RankList,
 * then copies back and ranks again. Population must stay untouched until every mating is done,
 * because later matings still read parents from it.
 */
#include "ReferenceSearch.h"

#include "Fitness.h"
#include "RandomSource.h"

namespace gapeaks::testing {

void ReferenceRankPopulation(GeneticSearch& search)
{
    constexpr double Sentinel = 2e30;
    double score[PopulationSize + 1];
    int picks[PopulationSize + 1];
    for (int k = 1; k <= PopulationSize; ++k) {
        score[k] = Fitness(search.Decode(k));
    }
    for (int p = 1; p <= PopulationSize; ++p) {
        double best = Sentinel;
        int chosen = 0;
        for (int k = 1; k <= PopulationSize; ++k) {
            // Strict comparison picks the lowest row among ties, so after the reversal below the
            // highest row leads: equal rows 7 and 31 rank 31, then 7.
            if (score[k] < best) {
                best = score[k];
                chosen = k;
            }
        }
        score[chosen] = Sentinel;
        picks[p] = chosen;
    }
    for (int r = 1; r <= PopulationSize; ++r) {
        search.RankList[r] = picks[PopulationSize + 1 - r];
    }
}

void ReferenceNextGeneration(GeneticSearch& search, RandomSource& random)
{
    auto& population = search.Population;
    auto& offspring = search.Offspring;
    auto& rank = search.RankList;

    ReferenceRankPopulation(search);
    for (int g = 1; g <= GeneCount; ++g) {
        offspring[1][g] = population[rank[1]][g];
    }
    for (int i = 2; i <= PopulationSize; i += 2) {
        const int a = random.RandomInt(ParentPool) + 1;
        const int b = random.RandomInt(ParentPool) + 1;
        const int j = random.RandomInt(GeneCount) + 1;
        for (int g = 1; g <= j; ++g) {
            offspring[i][g] = population[rank[a]][g];
            if (i + 1 <= PopulationSize) {
                offspring[i + 1][g] = population[rank[b]][g];
            }
        }
        // Starting at j overwrites that gene: with j = 3, row i keeps genes 1 to 2 from a and
        // takes 3 to 8 from b.
        for (int g = j; g <= GeneCount; ++g) {
            offspring[i][g] = population[rank[b]][g];
            if (i + 1 <= PopulationSize) {
                offspring[i + 1][g] = population[rank[a]][g];
            }
        }
        if (random.RandomInt(2) == 1) {
            const int m = random.RandomInt(GeneCount) + 1;
            offspring[i][m] = offspring[i][m] == 1 ? 0 : 1;
        }
        // Fires on 0, the first chance on 1; hitting the same gene twice restores it.
        if (random.RandomInt(2) == 0) {
            const int m = random.RandomInt(GeneCount) + 1;
            offspring[i][m] = offspring[i][m] == 1 ? 0 : 1;
        }
    }
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = offspring[k][g];
        }
    }
    ReferenceRankPopulation(search);
    ++search.Generation;
}

} // namespace gapeaks::testing
