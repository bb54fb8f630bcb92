#pragma once

#include "SearchShape.h"

#include <array>

namespace gapeaks {

// When a run of the census may end before its last generation because
// nothing it reports can change any more: its best at each generation and
// the first generation at fitness 1.
//
// At fitness 1: with at least one elite, the best chromosome is carried over
// unchanged, and nothing scores above 1, so the best stays what it is.
//
// Settled: the kept rows (the leading max(K, E) positions of the ranking,
// which are all that a step reads) are copies of one value v, and v is stable
// for the shape: every value within C bit flips of v scores strictly lower
// than v, and the rows that certainly stay v number at least K. Why that is
// for ever, whatever the draws: crossing v with v gives v, so the E elites
// and the second children, which are never mutated, are copies of v. A first
// child is v with at most C genes flipped: v itself, or a value within C
// flips, which scores lower (with C = 0, always v). The next ranking thus
// puts every copy of v above every other row, and there are at least
// max(K, E) of them: the next kept rows are again copies of v, and the best
// is v in every generation to come. A step without matings (E = N) keeps the
// population's values as they are, so such a run is settled from the start.
struct SettleRule
{
    bool possible = false;          // whether any run of this shape can settle
    bool always = false;            // every run is settled from its first population
    std::array<bool, 256> stable{}; // the values v for which a pool of copies stays
    bool stopsAtOptimum = false;    // a run at fitness 1 stays there
};

// Derived from the score table and the shape.
SettleRule MakeSettleRule(const SearchShape& shape);

// The window's search's rule, made once.
const SettleRule& WindowSettleRule();

} // namespace gapeaks
