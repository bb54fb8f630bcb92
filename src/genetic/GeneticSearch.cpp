#include "GeneticSearch.h"

#include "Fitness.h"
#include "RandomSource.h"

#include <array>

namespace gapeaks {

namespace {

// Mutation turns a 1 into 0 and anything else into 1, so a gene that somehow
// held another value still ends up a valid 0 or 1.
void Flip(Gene& gene)
{
    gene = gene == 1 ? 0 : 1;
}

} // namespace

double GeneticSearch::Decode(ChromosomeNumber k) const
{
    const Chromosome& row = Population[k];
    double sum = 0;
    for (int g = 1; g <= GeneCount; ++g) {
        if (row[g] == 1) {
            sum += static_cast<double>(1 << (g - 1));
        }
    }
    return sum / 256;
}

void GeneticSearch::InitPopulation(RandomSource& random)
{
    // Population first, then Offspring: the offspring genes are overwritten by
    // the first step before anyone reads them, but drawing them keeps the
    // sequence of draws that every run with the same seed takes.
    for (ChromosomeTable* table : {&Population, &Offspring}) {
        for (Chromosome& row : *table) {
            for (Gene& gene : row) {
                gene = random.RandomInt(2);
            }
        }
    }
}

void GeneticSearch::RankPopulation()
{
    // Descending fitness, and among equal fitness the higher chromosome number
    // first. Scores are compared exactly: two chromosomes whose scores differ in
    // the last bit are not equal. An insertion sort over ascending numbers, each
    // new entry going in front of every equal score, gives exactly that order
    // and is the cheapest sort for 50 entries.
    struct Entry
    {
        double score;
        ChromosomeNumber number;
    };
    std::array<Entry, PopulationSize> order;
    for (int k = 1; k <= PopulationSize; ++k) {
        const Entry entry{Fitness(Decode(k)), k};
        auto slot = static_cast<std::size_t>(k - 1);
        for (; slot > 0 && order[slot - 1].score <= entry.score; --slot) {
            order[slot] = order[slot - 1];
        }
        order[slot] = entry;
    }
    for (int r = 1; r <= PopulationSize; ++r) {
        RankList[r] = order[static_cast<std::size_t>(r - 1)].number;
    }
}

void GeneticSearch::NextGeneration(RandomSource& random)
{
    // A fresh population has no ranking yet, so the step always ranks first.
    RankPopulation();

    // The one elite: the best chromosome survives unchanged in row 1.
    Offspring[1] = Population[RankList[1]];

    // 25 matings; mating i fills rows i and i + 1, the last one row 50 alone.
    // The draws are taken in a fixed order, also those whose result is unused
    // (b of the last mating), so that a seed always gives the same run.
    for (int i = 2; i <= PopulationSize; i += 2) {
        const int a = random.RandomInt(ParentPool) + 1;
        const int b = random.RandomInt(ParentPool) + 1;
        const Chromosome& parentA = Population[RankList[a]];
        const Chromosome& parentB = Population[RankList[b]];
        const int j = random.RandomInt(GeneCount) + 1;

        // One-point crossover at j: gene j itself comes from the second parent
        // of each child.
        Chromosome& first = Offspring[i];
        for (int g = 1; g <= GeneCount; ++g) {
            first[g] = g < j ? parentA[g] : parentB[g];
        }
        if (i + 1 <= PopulationSize) {
            Chromosome& second = Offspring[i + 1];
            for (int g = 1; g <= GeneCount; ++g) {
                second[g] = g < j ? parentB[g] : parentA[g];
            }
        }

        // Two independent chances to mutate the first child, one firing on a
        // draw of 1 and the other on a draw of 0; the second child is never
        // mutated.
        if (random.RandomInt(2) == 1) {
            Flip(first[random.RandomInt(GeneCount) + 1]);
        }
        if (random.RandomInt(2) == 0) {
            Flip(first[random.RandomInt(GeneCount) + 1]);
        }
    }

    Population = Offspring;
    RankPopulation();
    ++Generation;
}

} // namespace gapeaks
