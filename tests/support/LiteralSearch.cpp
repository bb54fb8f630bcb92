/*
 * Scores and ranks the gene rows, packs them into chromosome values and back, and counts
 * diversity. Rows, genes and ranks count from 1. Ranking reads population and writes only
 * rankList, so the order goes stale when the genes change: after SetPopulation, CountDiversity
 * needs a RankPopulation first.
 */
#include "LiteralSearch.h"

#include "Fitness.h"

namespace gapeaks {

namespace {

ChromosomeTable Encode(const Gene (&table)[LiteralSearch::Rows + 1][GeneCount + 1], int rows)
{
    ChromosomeTable values{};
    for (int k = 1; k <= rows; ++k) {
        unsigned v = 0;
        for (int g = 1; g <= GeneCount; ++g) {
            // Gene g weighs 2^(g-1): genes 1 and 3 alone give 1 + 4 = 5, which Decode turns into
            // 5/256.
            v += table[k][g] == 1 ? 1u << (g - 1) : 0u;
        }
        values[k] = static_cast<Chromosome>(v);
    }
    return values;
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

void LiteralSearch::RankPopulation()
{
    // Must exceed every score: it starts each pass's minimum and marks rows already picked. A pass
    // that found nothing below it would leave chosen at 0, which is no row.
    constexpr double Sentinel = 2e30;
    const int n = shape.populationSize;
    double score[Rows + 1];
    int picks[Rows + 1];
    for (int k = 1; k <= n; ++k) {
        score[k] = Fitness(Decode(k));
    }
    for (int p = 1; p <= n; ++p) {
        double best = Sentinel;
        int chosen = 0;
        for (int k = 1; k <= n; ++k) {
            // Strict, so among equal scores the lowest row is picked first.
            if (score[k] < best) {
                best = score[k];
                chosen = k;
            }
        }
        score[chosen] = Sentinel;
        picks[p] = chosen;
    }
    for (int r = 1; r <= n; ++r) {
        // Reversal puts the highest score at rank 1 and turns ties around: scores 3, 5, 5 are
        // picked as rows 1, 2, 3 and ranked 3, 2, 1.
        rankList[r] = picks[n + 1 - r];
    }
}

ChromosomeTable LiteralSearch::Population() const
{
    return Encode(population, shape.populationSize);
}

ChromosomeTable LiteralSearch::Offspring() const
{
    return Encode(offspring, shape.populationSize);
}

Ranking LiteralSearch::RankList() const
{
    Ranking ranking{};
    for (int r = 1; r <= shape.populationSize; ++r) {
        ranking[r] = rankList[r];
    }
    return ranking;
}

Diversity LiteralSearch::CountDiversity() const
{
    const int n = shape.populationSize;
    const auto same = [this](int j, int k) {
        for (int g = 1; g <= GeneCount; ++g) {
            if (population[j][g] != population[k][g]) {
                return false;
            }
        }
        return true;
    };
    Diversity diversity;
    for (int k = 1; k <= n; ++k) {
        bool earlier = false;
        for (int j = 1; j < k; ++j) {
            earlier = earlier || same(j, k);
        }
        diversity.distinct += earlier ? 0 : 1;
        // The best row matches itself, so it is counted too.
        diversity.bestCopies += same(k, rankList[1]) ? 1 : 0;
        // Starting after k counts each pair once.
        for (int j = k + 1; j <= n; ++j) {
            for (int g = 1; g <= GeneCount; ++g) {
                diversity.distanceSum += population[j][g] != population[k][g] ? 1 : 0;
            }
        }
    }
    return diversity;
}

void LiteralSearch::SetPopulation(const ChromosomeTable& values)
{
    for (int k = 1; k <= shape.populationSize; ++k) {
        for (int g = 1; g <= GeneCount; ++g) {
            population[k][g] = GeneOf(values[k], g);
        }
    }
}

} // namespace gapeaks
