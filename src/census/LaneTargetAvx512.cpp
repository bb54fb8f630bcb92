// The census's runs in the 64 lanes of AVX-512, built with F, BW, VL and
// VBMI (census/CMakeLists.txt), whose byte permutes look up the score places.
#include "LaneRuns.h"
#include "SearchRules.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512VL__) ||                   \
    !defined(__AVX512VBMI__)
#error "the AVX-512 lanes are built with -mavx512f -mavx512bw -mavx512vl -mavx512vbmi"
#endif

namespace gapeaks::lanes_avx512 {
namespace {
#include "LaneOpsAvx512.inc"
// Then the kernel, on those operations.
#include "LaneKernel.inc"
} // namespace

const LaneTarget Target{Ops::Lanes, &RunWindow, &RunAny, &ResumeWindow, &ResumeAny};

} // namespace gapeaks::lanes_avx512
