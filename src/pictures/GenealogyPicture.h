#pragma once

// The family of a run as data (Genealogy): generation across, rank position
// down, one node per row of each generation and a line from each row to
// each parent drawn for it, with the ancestry of the last generation's best
// marked, and within it the rows that hold its genes, so that the pieces it
// was assembled from show. The tool draws it
// with Qt (src/plot).

#include "Genealogy.h"
#include "SearchShape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {

struct GenealogyPicture
{
    // A line from a row to one of its parents, one generation earlier; one
    // line for a parent drawn twice, and for an elite's own value.
    struct Link
    {
        std::int32_t generation = 0; // of the child
        int position = 0;            // the child's rank position
        int parentPosition = 0;      // the parent's, in the generation before
        bool gaveGenes = true;       // false for a parent that gave no gene
        bool elite = false;
        bool ancestry = false; // both ends in the ancestry of the best
        bool genes = false;    // passes genes that the best holds (Genealogy::BestGenes)
    };

    std::int32_t firstGeneration = 0;
    std::int32_t lastGeneration = 0;
    int rows = 0;
    std::vector<Link> links;
    // Per generation from the first, per rank position from 1 (index 0
    // unused): whether the row is an ancestor of the best, or the best.
    std::vector<std::vector<bool>> ancestors;
    // The same for the rows holding genes of the best: its pieces.
    std::vector<std::vector<bool>> carriers;
    std::string title; // in one line: the SVG's title
    std::string text;  // the text alternative
};

// The picture of the whole of a run's recorded family, from `seed` under
// `shape` (named in the title unless it is the window's).
GenealogyPicture MakeGenealogyPicture(std::uint32_t seed, const SearchShape& shape,
                                      const Genealogy& genealogy);

} // namespace gapeaks
