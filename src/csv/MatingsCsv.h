#pragma once

#include "SearchRules.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gapeaks {

// The matings of a run, one row each, as gapeaks-trace --matings writes them:
//   generation,row,parent_a,parent_b,cut,flips,first,second
// generation is the one the mating produces, row the first row it fills,
// parent_a and parent_b the rank positions drawn and cut the cut point, all
// from 1; flips the genes flipped on the first child in the order drawn,
// separated by spaces (empty when none); first and second the children's
// values, second empty when the mating fills one row.
std::string_view MatingsHeader();
void AppendMatingRow(std::int32_t generation, const MatingRecord& mating, std::string& out);

} // namespace gapeaks
