#pragma once

#include "SearchRules.h"
#include "SearchShape.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gapeaks {

// The matings of a run, one row each, as gapeaks-trace --matings writes them:
//   generation,row,parent_a,parent_b,cut,flips,first,second
// generation is the one the mating produces, row the first row it fills,
// parent_a and parent_b the rank positions drawn, all from 1; cut the
// crossover's draws: the cut j for one-point, the cuts j and k for two-point
// separated by a space, the mask m (0 to 255) for uniform, empty for none;
// flips the genes flipped on the first child in the order drawn, separated
// by spaces (empty when none); first and second the children's values,
// second empty when the mating fills one row. Columns follow only for the
// operators the search uses: entrants_a and entrants_b, a tournament's
// entrants in the order drawn; wheel_a and wheel_b, the draw r that stopped
// the wheel of ranking or roulette (empty when the roulette's wheel was
// empty and the position was drawn uniformly); second_flips, with a
// mutation rate, the genes flipped on the second child.
std::string MatingsHeader(const SearchShape& shape = {});
void AppendMatingRow(std::int32_t generation, const MatingRecord& mating, std::string& out,
                     const SearchShape& shape = {});

} // namespace gapeaks
