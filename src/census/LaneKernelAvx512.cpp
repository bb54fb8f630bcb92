// The lockstep runs for one instruction set; see LaneKernel.inc.
#define GAPEAKS_LANE_NAMESPACE lanes_avx512
#define GAPEAKS_LANES 64
#include "LaneKernel.inc"
