#pragma once

#include "SearchShape.h"

#include <array>

namespace gapeaks {

// When a run of the census may end before its last generation because
// nothing it reports can change any more: its best at each generation and
// the first generation at fitness 1.
//
// At fitness 1: with at least one elite, the best chromosome is carried over
// unchanged, and nothing scores above 1, so the best stays what it is. The
// operators change nothing of that: the elites are not drawn.
//
// Settled: the kept rows (the leading max(K, E) positions of the ranking,
// which are all that a step reads) are copies of one value v, and v is stable
// for the shape: every value that a mutation can make of v scores strictly
// lower than v, and the rows that certainly stay v number at least K. Why
// that is for ever, whatever the draws: every selection draws its parents'
// positions from 1 to K, so both parents are v, and every crossover of v
// with v gives v. The E elites are copies of v, and so is every child that
// no mutation touches. A mutated child is v or one of the values a mutation
// makes of it, which score lower. The next ranking thus puts every copy of v
// above every other row (strictly: a tie could put a later row above), and
// there are at least max(K, E) of them: the next kept rows are again copies
// of v, and the best is v in every generation to come.
//
// What a mutation makes of v, and which rows stay v for certain:
// - C chances: v with any nonzero set of at most C genes flipped (each chance
//   flips one gene, and a gene flipped twice is back), on the first children
//   only; the second children stay v, and with C = 0 every child does;
// - a rate of 0: nothing, every child stays v;
// - a rate of 1: exactly v with all 8 genes flipped, on every child;
// - a rate between: v with any nonzero set of genes flipped, on every child.
// With a rate above 0 only the elites stay v for certain, so a run settles
// only when E >= K; else the census runs it on. A step without matings
// (E = N) keeps the population's values as they are, so such a run is
// settled from the start.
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
