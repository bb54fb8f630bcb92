/*
 * Flattens a recorded family into what a drawing needs: two tables of marked rows, a list of lines
 * from children to parents, and the wording. The tables are filled first, because the lines look
 * up both of their ends in the ancestry. The genealogy answers counting back from the last
 * generation while the picture counts forward from the first, so the indices are turned round on
 * the way.
 */
#include "GenealogyPicture.h"

#include "ShapeText.h"
#include "ValueTexts.h"

#include <algorithm>
#include <cstddef>

namespace gapeaks {

namespace {

// How many rows of all generations are marked.
std::size_t CountMarked(const std::vector<std::vector<bool>>& rows)
{
    std::size_t marked = 0;
    for (const std::vector<bool>& generation : rows) {
        marked += static_cast<std::size_t>(std::count(generation.begin(), generation.end(), true));
    }
    return marked;
}

} // namespace

GenealogyPicture MakeGenealogyPicture(std::uint32_t seed, const SearchShape& shape,
                                      const Genealogy& genealogy)
{
    GenealogyPicture picture;
    const std::int32_t first = genealogy.FirstGeneration();
    const std::int32_t last = genealogy.LastGeneration();
    picture.firstGeneration = first;
    picture.lastGeneration = last;
    picture.rows = genealogy.Size();

    // Both marks per generation from the first; the genealogy gives them
    // from the last.
    const auto generations = static_cast<std::size_t>(last - first + 1);
    // One more than the rows, because rank positions start at 1 and index 0 stays empty.
    const auto width = static_cast<std::size_t>(genealogy.Size() + 1);
    picture.ancestors.assign(generations, std::vector<bool>(width));
    picture.carriers.assign(generations, std::vector<bool>(width));
    const std::vector<std::vector<int>> ancestry = genealogy.Ancestry(last - first);
    for (std::size_t back = 0; back < ancestry.size(); ++back) {
        for (const int position : ancestry[back]) {
            // Entry 0 of the ancestry is the last generation: with 5 generations, back 0 lands at
            // index 4 and back 4 at index 0. More entries than generations would run off the front
            // of the table.
            picture.ancestors[generations - 1 - back][static_cast<std::size_t>(position)] = true;
        }
    }
    const std::vector<std::vector<std::uint8_t>> genes = genealogy.BestGenes(last - first);
    for (std::size_t back = 0; back < genes.size(); ++back) {
        for (std::size_t position = 0; position < width; ++position) {
            picture.carriers[generations - 1 - back][position] = genes[back][position] != 0;
        }
    }
    auto isAncestor = [&](std::int32_t g, int position) {
        return picture
            .ancestors[static_cast<std::size_t>(g - first)][static_cast<std::size_t>(position)];
    };
    // Whether the row passes to its parent a (or b) genes that the best holds.
    auto passes = [&](std::int32_t g, int position, bool a) {
        // genes still runs from the last generation backwards, hence last - g here, against g -
        // first in isAncestor.
        const std::uint8_t held =
            genes[static_cast<std::size_t>(last - g)][static_cast<std::size_t>(position)];
        const std::uint8_t taken =
            a ? genealogy.GenesFromA(g, position) : genealogy.GenesFromB(g, position);
        // A bit counts when the best holds it, this row took it from that parent, and it was not
        // flipped in this row, since a flipped gene is not the parent's. Held 0110, flipped 0010
        // and taken 0111 leave 0100, so the parent passes one.
        return (held & ~genealogy.Flipped(g, position) & taken) != 0;
    };

    // Starts one after the first generation, whose parents would lie outside the tables; a single
    // generation gives no lines.
    for (std::int32_t g = first + 1; g <= last; ++g) {
        for (int position = 1; position <= genealogy.Size(); ++position) {
            const FamilyRow& row = genealogy.At(g, position);
            const bool child = isAncestor(g, position);
            // One line for a parent drawn twice, which gave every gene.
            const bool twice = row.parentA == row.parentB;
            // When both parents are the same row, its genes may be recorded under a, b or both, so
            // either side is enough to mark the one line.
            picture.links.push_back(
                {g, position, row.parentA, twice || row.fromA, row.elite,
                 child && isAncestor(g - 1, row.parentA),
                 passes(g, position, true) || (twice && passes(g, position, false))});
            if (!twice) {
                picture.links.push_back({g, position, row.parentB, row.fromB, row.elite,
                                         child && isAncestor(g - 1, row.parentB),
                                         passes(g, position, false)});
            }
        }
    }

    // Rank position 1 of the last generation is the best that the title and the text describe.
    const FamilyRow& best = genealogy.At(last, 1);
    const ValueText& texts = ValueTexts()[best.value];
    const std::string variant = ShapeNote(shape);
    picture.title = "The family of the best of the run from seed " + std::to_string(seed) +
                    (variant.empty() ? "" : " (" + variant + ")") + ": its value " +
                    std::to_string(best.value) + " (x " + texts.x + ", fitness " + texts.fitness +
                    ") first stands at rank 1 at generation " +
                    std::to_string(genealogy.FirstAtTop());
    // The ancestors' table marks the best itself too, so one is taken off: 1, 2 and 3 marks in
    // three generations make 5 ancestors. A row reached through several children is marked, and
    // counted, once.
    picture.text =
        picture.title + ". Generations " + std::to_string(first) + " to " + std::to_string(last) +
        " across, rank positions 1 to " + std::to_string(genealogy.Size()) +
        " down, a line from each row to each parent; the best of generation " +
        std::to_string(last) + " has " + std::to_string(CountMarked(picture.ancestors) - 1) +
        " ancestors, drawn dark, " + std::to_string(CountMarked(picture.carriers) - 1) +
        " of them holding its genes, drawn bold.";
    return picture;
}

} // namespace gapeaks
