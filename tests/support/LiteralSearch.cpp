#include "LiteralSearch.h"

#include "Fitness.h"
#include "RandomSource.h"

namespace gapeaks {

namespace {

ChromosomeTable Encode(const Gene (&table)[PopulationSize + 1][GeneCount + 1])
{
    ChromosomeTable values{};
    for (int k = 1; k <= PopulationSize; ++k) {
        unsigned v = 0;
        for (int g = 1; g <= GeneCount; ++g) {
            v += table[k][g] == 1 ? 1u << (g - 1) : 0u;
        }
        values[k] = static_cast<Chromosome>(v);
    }
    return values;
}

void Flip(Gene& gene)
{
    gene = gene == 1 ? 0 : 1;
}

} // namespace

double LiteralSearch::Decode(ChromosomeNumber k) const
{
    double sum = 0;
    for (int g = 1; g <= GeneCount; ++g) {
        if (population[k][g] == 1) {
            sum += static_cast<double>(1 << (g - 1));
        }
    }
    return sum / 256;
}

void LiteralSearch::InitPopulation(RandomSource& random)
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

void LiteralSearch::RankPopulation()
{
    constexpr double Sentinel = 2e30;
    double score[PopulationSize + 1];
    int picks[PopulationSize + 1];
    for (int k = 1; k <= PopulationSize; ++k) {
        score[k] = Fitness(Decode(k));
    }
    for (int p = 1; p <= PopulationSize; ++p) {
        double best = Sentinel;
        int chosen = 0;
        for (int k = 1; k <= PopulationSize; ++k) {
            if (score[k] < best) {
                best = score[k];
                chosen = k;
            }
        }
        score[chosen] = Sentinel;
        picks[p] = chosen;
    }
    for (int r = 1; r <= PopulationSize; ++r) {
        rankList[r] = picks[PopulationSize + 1 - r];
    }
}

void LiteralSearch::NextGeneration(RandomSource& random)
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

ChromosomeTable LiteralSearch::Population() const
{
    return Encode(population);
}

ChromosomeTable LiteralSearch::Offspring() const
{
    return Encode(offspring);
}

Ranking LiteralSearch::RankList() const
{
    Ranking ranking{};
    for (int r = 1; r <= PopulationSize; ++r) {
        ranking[r] = rankList[r];
    }
    return ranking;
}

void LiteralSearch::SetPopulation(const ChromosomeTable& values)
{
    for (int k = 1; k <= PopulationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = GeneOf(values[k], g);
        }
    }
}

} // namespace gapeaks
