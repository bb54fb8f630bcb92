#pragma once

#include "GeneticSearch.h"
#include "LinearCongruential.h"

#include <cstdint>

namespace gapeaks {

// What a run shows of one generation.
struct GenerationRecord
{
    std::int32_t generation = 0;
    Chromosome best = 0;    // the value of RankList[1]
    double bestX = 0;       // its x, best / 256
    double bestFitness = 0; // its fitness, the highest in the population
    double meanFitness = 0; // the mean over the rows, summed in row order
};

// One run of the search, as every program runs it: the generator seeded, the
// first population drawn and ranked (generation 0), then one step at a time.
// Equal seeds give equal runs, in the window, gapeaks-trace and
// gapeaks-census alike.
//
// With at least one elite the best never gets worse: the step carries the
// best chromosome over unchanged, so BestFitness() never falls from one
// generation to the next, and a run at fitness 1 stays there. The census
// stops such runs there.
class SearchRun
{
public:
    // The window's search unless a variant's shape is given; it must be valid.
    explicit SearchRun(std::uint32_t seed, const SearchShape& shape = {});

    std::uint32_t Seed() const { return seed_; }
    std::int32_t Generation() const { return search_.Generation(); }

    // One generation further.
    void Step() { search_.NextGeneration(random_); }
    // The same, telling `record` of every mating (MatingRecord) as it is made.
    template <class Record> void Step(Record&& record) { search_.NextGeneration(random_, record); }

    Chromosome Best() const { return search_.Population()[search_.RankList()[1]]; }
    double BestFitness() const;
    GenerationRecord Record() const;

    // The tables themselves, for the population drawn or written out.
    const GeneticSearch& Search() const { return search_; }
    // The generator's state, where the next draw starts.
    std::uint32_t RandomState() const { return random_.State(); }

private:
    std::uint32_t seed_;
    LinearCongruential random_;
    GeneticSearch search_;
};

} // namespace gapeaks
