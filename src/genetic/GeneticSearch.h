#pragma once

#include "Fitness.h"
#include "OneBased.h"
#include "SearchRules.h"
#include "SearchShape.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gapeaks {

using Gene = std::int32_t;             // 0 or 1
using ChromosomeNumber = std::int32_t; // 1 to the population size

// Eight genes held as the value v (0 to 255) that they encode: gene g is bit
// g - 1, so gene 1 is the least significant. Every gene is 0 or 1 by
// construction, and crossover and mutation become masks.
using Chromosome = std::uint8_t;
// Room for the largest population; a search uses rows 1 to its population
// size, and the rows past them stay zero.
using ChromosomeTable = OneBased<Chromosome, SearchShape::MaxPopulationSize>;
using Ranking = OneBased<ChromosomeNumber, SearchShape::MaxPopulationSize>;

constexpr Gene GeneOf(Chromosome chromosome, int g)
{
    return (chromosome >> (g - 1)) & 1;
}

// The place of each value's score among all distinct scores, lowest 0: two
// values get the same place exactly when their scores are equal doubles, so
// ranking by place is ranking by score, ties included. The places are held
// with their top bit flipped, place ^ 0x80: read as signed bytes they keep
// their order, and every instruction set compares signed bytes. There are
// 136 places, so a place plus one still fits.
const std::array<std::uint8_t, 256>& ScorePlaces();

// What the search draws from: Reserve<Count>() gives an object through which
// up to Count draws are taken, Int(n) from 0 to n - 1 and IntIf(take, n),
// which draws only when `take` is true and else gives 0 without a draw.
// LinearCongruential in the programs, scripted draws in the tests.
template <class Random>
concept DrawSource = requires(Random& random)
{
    random.template Reserve<1>().Int(2);
    random.template Reserve<1>().IntIf(true, 2);
};

// The whole state of the search: fixed tables, all zeros until InitPopulation.
// Only the operations below change them, which is what lets a step skip its
// first ranking when the population is already ranked. Nothing is allocated
// after construction and nothing can fail.
class GeneticSearch
{
public:
    // The window's search unless a variant's shape is given; it must be valid.
    explicit GeneticSearch(const SearchShape& shape = {}) : shape_(shape)
    {
        assert(shape.IsValid());
    }

    const SearchShape& Shape() const { return shape_; }
    int Size() const { return shape_.populationSize; }

    // Rows 1 to Size() of each table hold the search's values.
    const ChromosomeTable& Population() const { return population_; }
    const ChromosomeTable& Offspring() const { return offspring_; }
    const Ranking& RankList() const { return rankList_; }   // best first; ties: higher number first
    std::int32_t Generation() const { return generation_; } // steps since start; never reset

    // The rows of Population, row 1 first.
    std::span<const Chromosome> PopulationRows() const
    {
        return {&population_[1], static_cast<std::size_t>(Size())};
    }

    // x = v / 256 for the value v that row k of Population encodes. k must lie
    // in 1 to Size().
    double Decode(ChromosomeNumber k) const { return GridX(population_[k]); }

    // Draws every gene of Population, then of Offspring, row by row and gene
    // by gene: 2 x Size() x 8 draws of RandomInt(2), 800 for the window's
    // search. Leaves RankList and Generation, so RankList describes nothing
    // until the next ranking.
    template <DrawSource Random> void InitPopulation(Random& random);

    // Orders the rows of Population by descending fitness into RankList.
    // Draws nothing.
    void RankPopulation();

    // One generation: rank, keep the elites, breed the other rows from the
    // parent pool by the shape's selection, crossover and mutation, replace,
    // rank, count.
    // The window's search takes 5 to 7 draws per mating, 125 to 175 in all.
    template <DrawSource Random> void NextGeneration(Random& random);
    // The same, telling `record` of every mating as it is made.
    template <DrawSource Random, class Record> void NextGeneration(Random& random, Record&& record);

    // Puts a population of one's own choosing in place, for the tests and
    // benchmarks that need exact matings; RankList then describes nothing
    // until the next ranking.
    void SetPopulation(const ChromosomeTable& population);

private:
    template <class Sizes, DrawSource Random, class Record>
    void Step(const Sizes& shape, Random& random, Record&& record);
    template <class Sizes, DrawSource Random>
    void DrawTable(const Sizes& shape, ChromosomeTable& table, Random& random);

    SearchShape shape_;
    ChromosomeTable population_{};
    ChromosomeTable offspring_{};
    Ranking rankList_{};
    std::int32_t generation_ = 0;
    bool ranked_ = false; // RankList describes Population
};

template <class Sizes, DrawSource Random>
void GeneticSearch::DrawTable(const Sizes& shape, ChromosomeTable& table, Random& random)
{
    if constexpr (Sizes::Fixed) {
        // The sizes are known: the whole table's draws in one reservation.
        auto draws = random.template Reserve<Sizes::populationSize * GeneCount>();
        DrawRows<OneLane>(
            shape.populationSize, &table[1], [&]() -> auto& { return draws; });
    } else {
        DrawRows<OneLane>(shape.populationSize, &table[1],
                          [&] { return random.template Reserve<GeneCount>(); });
    }
}

template <DrawSource Random> void GeneticSearch::InitPopulation(Random& random)
{
    // Population first, then Offspring: the offspring genes are overwritten by
    // the first step before anyone reads them, but drawing them keeps the
    // sequence of draws that every run with the same seed takes.
    for (ChromosomeTable* table : {&population_, &offspring_}) {
        if (shape_.IsDefault()) {
            DrawTable(WindowShape{}, *table, random);
        } else {
            DrawTable(shape_, *table, random);
        }
    }
    ranked_ = false;
}

template <DrawSource Random> void GeneticSearch::NextGeneration(Random& random)
{
    NextGeneration(random, NoMatingRecords{});
}

template <DrawSource Random, class Record>
void GeneticSearch::NextGeneration(Random& random, Record&& record)
{
    // The window's search with its sizes as constants; a variant with them
    // read as it goes. The rules are the same code.
    if (shape_.IsDefault()) {
        Step(WindowShape{}, random, record);
    } else {
        Step(shape_, random, record);
    }
}

template <class Sizes, DrawSource Random, class Record>
void GeneticSearch::Step(const Sizes& shape, Random& random, Record&& record)
{
    // A fresh population has no ranking yet, so the step ranks first. A
    // ranking depends on nothing but the population, and the population has
    // not changed since the previous step ranked it at its end: that ranking
    // is the one this step would compute.
    if (!ranked_) {
        RankPopulation();
    }

    // The elites and the parents come from the leading positions of the
    // ranking; their chromosomes are gathered once, not looked up at every
    // draw.
    Chromosome kept[Sizes::RowCapacity];
    for (int r = 1; r <= shape.KeptRows(); ++r) {
        kept[r - 1] = population_[rankList_[r]];
    }

    // The children are bred into a table of the step's own, which nothing
    // else can reach: the compiler can then keep the draws' position in a
    // register instead of reloading it after every child written.
    Chromosome children[Sizes::RowCapacity];
    OneLane::Word wheel[Sizes::RowCapacity];
    if constexpr (Sizes::Fixed) {
        static_assert(Sizes::Matings() > 0, "a fixed shape with matings");
        auto draws = random.template Reserve<Sizes::Matings() * Sizes::MaxDrawsPerMating()>();
        BreedChildren<OneLane>(
            shape, kept, children, wheel, [&]() -> auto& { return draws; }, record);
    } else {
        BreedChildren<OneLane>(
            shape, kept, children, wheel,
            [&] { return random.template Reserve<SearchShape::MaxDrawsPerMatingCapacity>(); },
            record);
    }

    for (int k = 1; k <= shape.populationSize; ++k) {
        offspring_[k] = children[k - 1];
    }
    population_ = offspring_;
    RankPopulation();
    ++generation_;
}

} // namespace gapeaks
