#pragma once

#include "GeneticSearch.h"

#include <array>

namespace gapeaks {

// The values v whose pool can never change again: every value within two bit
// flips of v scores strictly lower than v. Derived from the score table.
const std::array<bool, 256>& StableValues();

// Whether a run is settled for ever: its parent pool, the top ParentPool rows
// of the ranking, is ParentPool copies of one stable value v.
//
// Why that is for ever: a step reads only the pool. Crossing v with v gives
// v, so the elite and the 24 second children, which are never mutated, are 25
// copies of v. A first child is v with at most two genes flipped: v itself,
// or a value within two flips, which scores lower. The next ranking thus puts
// 25 or more copies of v, scoring above every other row, at its top: the next
// pool is again 25 copies of v, and the best is v in every generation to
// come, whatever the draws.
bool Settled(const GeneticSearch& search);

} // namespace gapeaks
