// The census's runs one at a time: the lockstep kernel with one lane, built
// with the baseline's options.
#include "LaneRuns.h"
#include "SearchRules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gapeaks::lanes_scalar {
namespace {
#include "LaneOpsScalar.inc"
// Then the kernel, on those operations.
#include "LaneKernel.inc"
} // namespace

const LaneTarget Target{Ops::Lanes, &RunWindow, &RunAny, &ResumeWindow, &ResumeAny};

} // namespace gapeaks::lanes_scalar
