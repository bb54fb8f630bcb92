#pragma once

#include "CensusEngines.h"
#include "SearchShape.h"

namespace gapeaks {

// How the census's automatic engine runs one shape of the search on this
// processor: in the lanes that step its runs the fastest, or one run at a
// time when no lanes beat that even full, and from how few runs in the lanes
// on those runs go on one at a time (CensusBatch::Run's `fewestLanes`).
struct LaneChoice
{
    CensusEngine engine = CensusEngine::OneByOne;
    int fewestLanes = 0;
};

// The choice for `shape`, from timing a round of every engine this
// processor has on full lanes, a few milliseconds once per shape in a
// process: the least of several short timings counts, so that another
// process's burst on the machine weighs little. Every engine writes the same
// bytes, so the timings choose the speed of a census and nothing of what it
// writes.
LaneChoice MeasuredLaneChoice(const SearchShape& shape);

} // namespace gapeaks
