// The lockstep runs for one instruction set; see LaneKernel.inc.
#define GAPEAKS_LANE_NAMESPACE lanes_avx2
#define GAPEAKS_LANES 32
#include "LaneKernel.inc"
