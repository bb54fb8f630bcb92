// The census's runs in the 32 lanes of AVX2, built with -mavx2 alone
// (census/CMakeLists.txt): no BMI2, whose pdep and pext are slow on AMD
// processors before Zen 3.
#include "LaneRuns.h"
#include "SearchRules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#if !defined(__AVX2__)
#error "the AVX2 lanes are built with -mavx2"
#endif

namespace gapeaks::lanes_avx2 {
namespace {
#include "LaneOpsAvx2.inc"
// Then the kernel, on those operations.
#include "LaneKernel.inc"
} // namespace

const LaneTarget Target{Ops::Lanes, &RunWindow, &RunAny, &ResumeWindow, &ResumeAny};

} // namespace gapeaks::lanes_avx2
