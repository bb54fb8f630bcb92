/*
 * Records a run's family tree and answers questions about the descent of its best row. Two
 * parallel lists grow together, one entry per generation: the rows by rank position and the
 * matings that bred them. Matings come in through Add, and EndStep then ranks the new rows and
 * ties each one to its parents' positions in the generation before. The queries walk back from the
 * last generation through those links, so the search must already be ranked whenever it is read
 * here.
 */
#include "Genealogy.h"

#include "SearchRun.h"

#include <algorithm>
#include <cassert>

namespace gapeaks {

namespace {

// Rank positions 1 to N of a ranked search, with each row's value.
std::vector<FamilyRow> RankedRows(const GeneticSearch& search)
{
    std::vector<FamilyRow> rows(static_cast<std::size_t>(search.Size()));
    for (int position = 1; position <= search.Size(); ++position) {
        FamilyRow& row = rows[static_cast<std::size_t>(position - 1)];
        row.row = search.RankList()[position];
        row.value = search.Population()[row.row];
    }
    return rows;
}

} // namespace

Genealogy::Genealogy(const GeneticSearch& search)
    : size_(search.Size()), elites_(search.Shape().elites), first_(search.Generation())
{
    rows_.push_back(RankedRows(search));
    // The first generation has no recorded matings, but its empty entry keeps both lists on the
    // same index, generation minus first_.
    matings_.emplace_back();
}

void Genealogy::Step(SearchRun& run)
{
    run.Step([this](const MatingRecord& mating) { Add(mating); });
    EndStep(run.Search());
}

// The first mating of a step opens a new list and later ones join it. Until EndStep adds the rows,
// LastGeneration still names the generation before.
void Genealogy::Add(const MatingRecord& mating)
{
    if (!stepping_) {
        matings_.emplace_back();
        stepping_ = true;
    }
    matings_.back().push_back(mating);
}

void Genealogy::EndStep(const GeneticSearch& search)
{
    // A step of elites alone has no matings.
    if (!stepping_) {
        // Without this empty entry, the matings of later generations would sit one index too low.
        matings_.emplace_back();
    }
    stepping_ = false;
    std::vector<FamilyRow> rows = RankedRows(search);
    // Where each row of the new generation came from, by row number: the
    // elites are the leading positions of the ranking before, in rank order,
    // and mating i fills rows i and i + 1.
    std::vector<FamilyRow> origin(static_cast<std::size_t>(size_ + 1));
    for (int r = 1; r <= elites_; ++r) {
        FamilyRow& row = origin[static_cast<std::size_t>(r)];
        row.elite = true;
        row.parentA = r;
        row.parentB = r;
        row.fromA = true; // the whole of it, from its one parent
    }
    const std::vector<MatingRecord>& matings = matings_.back();
    for (std::size_t m = 0; m < matings.size(); ++m) {
        const MatingRecord& mating = matings[m];
        // The first child takes the genes of fromB from b and the rest from
        // a; the second child the other way round.
        const bool someFromB = mating.fromB != 0;
        // A mask of 0xff takes all eight genes from b, so the first child has none from a and the
        // second has none from b.
        const bool someFromA = mating.fromB != 0xff;
        for (int child = 0; child < (mating.second >= 0 ? 2 : 1); ++child) {
            FamilyRow& row = origin[static_cast<std::size_t>(mating.row + child)];
            row.parentA = mating.parentA;
            row.parentB = mating.parentB;
            row.fromA = child == 0 ? someFromA : someFromB;
            row.fromB = child == 0 ? someFromB : someFromA;
            row.mating = static_cast<int>(m);
            row.second = child == 1;
        }
    }
    // The ranking has reordered the rows, so row.row leads from a rank position back to its
    // origin. Only the descent is copied, because origin holds no row number or value.
    for (FamilyRow& row : rows) {
        const FamilyRow& from = origin[static_cast<std::size_t>(row.row)];
        row.elite = from.elite;
        row.parentA = from.parentA;
        row.parentB = from.parentB;
        row.fromA = from.fromA;
        row.fromB = from.fromB;
        row.mating = from.mating;
        row.second = from.second;
    }
    rows_.push_back(std::move(rows));
}

const FamilyRow& Genealogy::At(std::int32_t generation, int position) const
{
    assert(generation >= first_ && generation <= LastGeneration());
    assert(position >= 1 && position <= size_);
    return rows_[static_cast<std::size_t>(generation - first_)]
                [static_cast<std::size_t>(position - 1)];
}

const MatingRecord& Genealogy::MatingOf(std::int32_t generation, int position) const
{
    const FamilyRow& row = At(generation, position);
    assert(row.mating >= 0);
    return matings_[static_cast<std::size_t>(generation - first_)]
                   [static_cast<std::size_t>(row.mating)];
}

// Starts at position 1 and replaces each generation's positions with those of their parents. With
// first_ 0, last generation 10 and depth 3, stop is 7 and the result has four lists, for
// generations 10 to 7.
std::vector<std::vector<int>> Genealogy::Ancestry(std::int32_t depth) const
{
    std::vector<std::vector<int>> ancestry{{1}};
    const std::int32_t last = LastGeneration();
    const std::int32_t stop = std::max(first_, last - depth);
    for (std::int32_t g = last; g > stop; --g) {
        // Marked by position, so that a parent of many is there once.
        std::vector<bool> parent(static_cast<std::size_t>(size_ + 1));
        for (const int position : ancestry.back()) {
            const FamilyRow& row = At(g, position);
            parent[static_cast<std::size_t>(row.parentA)] = true;
            parent[static_cast<std::size_t>(row.parentB)] = true;
        }
        std::vector<int> positions;
        for (int p = 1; p <= size_; ++p) {
            if (parent[static_cast<std::size_t>(p)]) {
                positions.push_back(p);
            }
        }
        ancestry.push_back(std::move(positions));
    }
    return ancestry;
}

std::uint8_t Genealogy::GenesFromA(std::int32_t generation, int position) const
{
    const FamilyRow& row = At(generation, position);
    if (row.elite) {
        return 0xff;
    }
    const std::uint8_t fromB = MatingOf(generation, position).fromB;
    // With fromB 0x0f the first child has 0xf0 from a, and the second has 0x0f.
    return static_cast<std::uint8_t>(row.second ? fromB : ~fromB);
}

std::uint8_t Genealogy::GenesFromB(std::int32_t generation, int position) const
{
    const FamilyRow& row = At(generation, position);
    return row.elite ? std::uint8_t{0}
                     : static_cast<std::uint8_t>(~GenesFromA(generation, position));
}

std::uint8_t Genealogy::Flipped(std::int32_t generation, int position) const
{
    const FamilyRow& row = At(generation, position);
    if (row.elite) {
        return 0;
    }
    const MatingRecord& mating = MatingOf(generation, position);
    const int* flips = row.second ? mating.secondFlips : mating.flips;
    const int count = row.second ? mating.secondFlipCount : mating.flipCount;
    // A gene flipped twice ends as it was.
    unsigned changed = 0;
    for (int k = 0; k < count; ++k) {
        // Flips count genes from 1, so gene g is bit g - 1. Flips of 3, 3 and 5 leave only 0x10.
        changed ^= 1u << (flips[k] - 1);
    }
    return static_cast<std::uint8_t>(changed);
}

// Carries a mask of the best's genes back from each row to its parents. A row holding 0xff whose
// flips changed 0x10 passes on 0xef; if it took 0xf0 from a, parent a receives 0xe0 and parent b
// 0x0f.
std::vector<std::vector<std::uint8_t>> Genealogy::BestGenes(std::int32_t depth) const
{
    std::vector<std::vector<std::uint8_t>> genes;
    genes.emplace_back(static_cast<std::size_t>(size_ + 1));
    genes.back()[1] = 0xff;
    const std::int32_t last = LastGeneration();
    const std::int32_t stop = std::max(first_, last - depth);
    for (std::int32_t g = last; g > stop; --g) {
        std::vector<std::uint8_t> parents(static_cast<std::size_t>(size_ + 1));
        const std::vector<std::uint8_t>& held = genes.back();
        for (int position = 1; position <= size_; ++position) {
            const auto inherited = static_cast<std::uint8_t>(
                held[static_cast<std::size_t>(position)] & ~Flipped(g, position));
            if (inherited == 0) {
                continue;
            }
            const FamilyRow& row = At(g, position);
            // Masks are merged because one parent may have several children in the line, or be
            // both parents of the same child.
            parents[static_cast<std::size_t>(row.parentA)] |=
                static_cast<std::uint8_t>(inherited & GenesFromA(g, position));
            parents[static_cast<std::size_t>(row.parentB)] |=
                static_cast<std::uint8_t>(inherited & GenesFromB(g, position));
        }
        genes.push_back(std::move(parents));
    }
    return genes;
}

std::int32_t Genealogy::FirstAtTop() const
{
    const Chromosome best = At(LastGeneration(), 1).value;
    std::int32_t g = first_;
    // Needs no bound: the last generation matches its own best, so the loop ends there at the
    // latest. The value may have lost the top position in between, since only its first appearance
    // counts.
    while (At(g, 1).value != best) {
        ++g;
    }
    return g;
}

} // namespace gapeaks
