#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

struct LaneTarget;

// How a batch runs its seeds: in lockstep, one run per lane of a vector,
// with the instruction set chosen at run time or named, or one run at a time.
enum class CensusEngine {
    Automatic, // the fastest here
    OneByOne,  // one run at a time
    Baseline, // the build's baseline vectors: SSE2 on x86-64, NEON on arm64, SIMD128 on WebAssembly
    Avx2,
    Avx512, // AVX-512 F, BW, VL and VBMI
};

// The instruction sets an engine needs beyond the build's baseline, as bits.
enum InstructionSet : unsigned {
    Avx2 = 1u << 0,
    Avx512F = 1u << 1,
    Avx512BW = 1u << 2,
    Avx512VL = 1u << 3,
    Avx512Vbmi = 1u << 4,
};

// One entry of the engine table: every engine this build has, fastest
// first, each with its name in GAPEAKS_CENSUS_ENGINE, the instruction sets
// it requires and its entry point. Automatic takes the first available
// entry that is `automatic`: one that beats the runs one at a time here, as
// far as that was measured; the tool's census times them instead
// (LaneChoice.h).
struct CensusEngineInfo
{
    CensusEngine engine;
    std::string_view key;  // as GAPEAKS_CENSUS_ENGINE names it
    std::string_view name; // as it is printed
    unsigned required;     // InstructionSet bits
    bool automatic;
    const LaneTarget* target;
};

std::span<const CensusEngineInfo> CensusEngines();

// Whether this build has the engine and this processor can run it;
// Automatic always can.
bool EngineAvailable(CensusEngine engine);
// The engine that Automatic stands for here; any other as it is.
CensusEngine ResolveEngine(CensusEngine engine);
std::string_view EngineName(CensusEngine engine);
// "32 runs at once with AVX2", for the help.
std::string EngineDescription(CensusEngine engine);

// Reads the value of GAPEAKS_CENSUS_ENGINE: Automatic when it is unset or
// empty, else the engine it names, or why it names none that can run here.
std::variant<CensusEngine, std::string> EngineNamedBy(const char* value);

} // namespace gapeaks
