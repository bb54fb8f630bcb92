// The lockstep runs for one instruction set; see LaneKernel.inc.
#define GAPEAKS_LANE_NAMESPACE lanes_baseline
#define GAPEAKS_LANES 16
#include "LaneKernel.inc"
