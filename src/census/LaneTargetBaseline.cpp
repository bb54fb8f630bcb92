// The census's runs in the 16 lanes of the build's baseline vectors (SSE2,
// NEON, SIMD128), built with the baseline's options.
#include "LaneRuns.h"
#include "SearchRules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gapeaks::lanes_baseline {
namespace {
#include "LaneOpsBaseline.inc"
// Then the kernel, on those operations.
#include "LaneKernel.inc"
} // namespace

const LaneTarget Target{Ops::Lanes, &RunWindow, &RunAny, &ResumeWindow, &ResumeAny};

} // namespace gapeaks::lanes_baseline
