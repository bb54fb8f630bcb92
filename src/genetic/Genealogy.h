#pragma once

#include "GeneticSearch.h"
#include "SearchRules.h"

#include <cstdint>
#include <vector>

namespace gapeaks {

class SearchRun;

// A row of one generation in the family of a run, found at its rank
// position. A bred row has the two parents drawn for it, at rank positions
// of the generation before, and a parent that gave it no gene (a cut at the
// end, a mask of 0) is a parent all the same; an elite has one parent, its
// own value at its own position one generation earlier.
struct FamilyRow
{
    int row = 0;          // its row number in its generation, from 1
    Chromosome value = 0; // the value its genes encode
    bool elite = false;
    int parentA = 0;     // rank positions in the generation before, from 1; 0 in
    int parentB = 0;     // the first generation recorded, both the same for an elite
    bool fromA = false;  // whether parent a gave it at least one gene
    bool fromB = false;  // whether parent b did
    int mating = -1;     // the mating that bred it among its generation's, or -1
    bool second = false; // whether it is that mating's second child
};

// The family of a run, generation by generation, gathered from the matings
// the search records (the same MatingRecord that gapeaks-trace --matings
// writes), so that a genealogy plot, the generation page's tree and the
// matings' rows all say the same. It begins at the generation the search
// stands at and grows by one generation a step.
class Genealogy
{
public:
    // Begins at the search's generation, whose population is ranked.
    explicit Genealogy(const GeneticSearch& search);

    // One generation further: the run's step, watched.
    void Step(SearchRun& run);
    // The same in two halves, for a step that someone else makes: each
    // mating as the search records it, then the search once it has stepped.
    void Add(const MatingRecord& mating);
    void EndStep(const GeneticSearch& search);

    std::int32_t FirstGeneration() const { return first_; }
    std::int32_t LastGeneration() const
    {
        return first_ + static_cast<std::int32_t>(rows_.size()) - 1;
    }
    int Size() const { return size_; }

    // The row at rank position `position` (from 1) of generation `generation`.
    const FamilyRow& At(std::int32_t generation, int position) const;
    // The mating that bred the row at that position, which must be bred.
    const MatingRecord& MatingOf(std::int32_t generation, int position) const;

    // The ancestry of the best of the last generation (rank position 1): the
    // rank positions of its ancestors in each generation, ascending, the last
    // generation first, back `depth` generations or to the first recorded.
    // A row with many descendants is there once.
    std::vector<std::vector<int>> Ancestry(std::int32_t depth) const;

    // Which genes of the best of the last generation each row holds for it,
    // as bits, gene 1 the lowest: the best holds all eight, and a row passes
    // to each parent those it took from that parent, less those its flips
    // changed, which were made there. Per generation, the last first, back
    // `depth` generations or to the first recorded; per rank position from 1
    // (index 0 unused). The rows holding any are the pieces the best was
    // assembled from.
    std::vector<std::vector<std::uint8_t>> BestGenes(std::int32_t depth) const;

    // The genes the row at that position took from its parents a and b, and
    // those its own flips changed, as bits; an elite takes all from a.
    std::uint8_t GenesFromA(std::int32_t generation, int position) const;
    std::uint8_t GenesFromB(std::int32_t generation, int position) const;
    std::uint8_t Flipped(std::int32_t generation, int position) const;

    // The first generation recorded whose rank position 1 holds the value of
    // the last generation's best.
    std::int32_t FirstAtTop() const;

private:
    int size_;
    int elites_;
    std::int32_t first_;
    std::vector<std::vector<FamilyRow>> rows_;       // per generation, per rank position
    std::vector<std::vector<MatingRecord>> matings_; // per generation, in the order made
    bool stepping_ = false; // matings of the next generation are being added
};

} // namespace gapeaks
