#include "CensusEngines.h"

#include "LaneRuns.h"
#include "QuoteArgument.h"

#include <array>

namespace gapeaks {

namespace {

// The tool's census times its engines for the shape it runs (LaneChoice.h);
// this says only which engine the callers that do not time take, the web
// pages' workers and the tests of pictures. In WebAssembly the 16 lanes of
// SIMD128 were measured to beat the runs one at a time, and on x86-64 those
// of SSE2 (1.9 times as fast on an AMD EPYC); on arm64 the NEON lanes have
// not been measured on real hardware, and there the runs go one at a time.
#if defined(__wasm_simd128__) || defined(GAPEAKS_LANES_X86)
constexpr bool BaselineBeatsOneByOne = true;
#else
constexpr bool BaselineBeatsOneByOne = false;
#endif

// Order matters: ResolveEngine takes the first usable row marked automatic, so a faster engine
// must stand before a slower one. A row with that flag false can still be chosen by its key. The
// last row requires nothing and is automatic, so the search finds an engine on every processor.
constexpr std::array Engines = {
#if defined(GAPEAKS_LANES_X86)
    CensusEngineInfo{CensusEngine::Avx512, "avx512", "AVX-512",
                     Avx512F | Avx512BW | Avx512VL | Avx512Vbmi, true, &lanes_avx512::Target},
    CensusEngineInfo{CensusEngine::Avx2, "avx2", "AVX2", Avx2, true, &lanes_avx2::Target},
#endif
    CensusEngineInfo{CensusEngine::Baseline, "baseline", "baseline", 0, BaselineBeatsOneByOne,
                     &lanes_baseline::Target},
    CensusEngineInfo{CensusEngine::OneByOne, "one-by-one", "one by one", 0, true,
                     &lanes_scalar::Target},
};

// The instruction sets this processor has, asked once.
unsigned ThisProcessor()
{
    static const unsigned sets = [] {
        unsigned have = 0;
#if defined(GAPEAKS_LANES_X86)
        __builtin_cpu_init();
        have |= __builtin_cpu_supports("avx2") ? Avx2 : 0u;
        have |= __builtin_cpu_supports("avx512f") ? Avx512F : 0u;
        have |= __builtin_cpu_supports("avx512bw") ? Avx512BW : 0u;
        have |= __builtin_cpu_supports("avx512vl") ? Avx512VL : 0u;
        have |= __builtin_cpu_supports("avx512vbmi") ? Avx512Vbmi : 0u;
#endif
        return have;
    }();
    return sets;
}

// Null for Automatic, which has no row, and for an engine left out of this build.
const CensusEngineInfo* Find(CensusEngine engine)
{
    for (const CensusEngineInfo& e : Engines) {
        if (e.engine == engine) {
            return &e;
        }
    }
    return nullptr;
}

bool Runs(const CensusEngineInfo& e)
{
    // Leaves the required bits that the processor lacks. With AVX2, F, BW and VL it has 15; the
    // AVX-512 row needs 30, so 16 (VBMI) remains and the row cannot run.
    return (e.required & ~ThisProcessor()) == 0;
}

// "AVX-512 F, BW, VL and VBMI".
std::string Requirements(unsigned sets)
{
    if (sets == Avx2) {
        return "AVX2";
    }
    std::string text = "AVX-512";
    const std::pair<unsigned, const char*> parts[] = {
        {Avx512F, "F"}, {Avx512BW, "BW"}, {Avx512VL, "VL"}, {Avx512Vbmi, "VBMI"}};
    int left = 0;
    for (const auto& part : parts) {
        left += (sets & part.first) != 0 ? 1 : 0;
    }
    // `left` counts the parts still to come after this one, so 0 marks the last, which gets " and
    // ". The test for the bare prefix comes first, so a single part follows a space instead.
    for (const auto& [bit, part] : parts) {
        if ((sets & bit) == 0) {
            continue;
        }
        --left;
        text += text == "AVX-512" ? " " : left == 0 ? " and " : ", ";
        text += part;
    }
    return text;
}

} // namespace

std::span<const CensusEngineInfo> CensusEngines()
{
    return Engines;
}

bool EngineAvailable(CensusEngine engine)
{
    if (engine == CensusEngine::Automatic) {
        return true;
    }
    const CensusEngineInfo* e = Find(engine);
    return e != nullptr && Runs(*e);
}

CensusEngine ResolveEngine(CensusEngine engine)
{
    if (engine != CensusEngine::Automatic) {
        return engine;
    }
    for (const CensusEngineInfo& e : Engines) {
        if (e.automatic && Runs(e)) {
            return e.engine;
        }
    }
    return CensusEngine::OneByOne;
}

std::string_view EngineName(CensusEngine engine)
{
    const CensusEngineInfo* e = Find(engine);
    return e != nullptr ? e->name : "automatic";
}

std::string EngineDescription(CensusEngine engine)
{
    const CensusEngineInfo* e = Find(ResolveEngine(engine));
    if (e == nullptr || e->target->lanes == 1) {
        return "one run at a time";
    }
    const std::string lanes = std::to_string(e->target->lanes) + " runs at once";
    return e->required == 0 ? lanes + " in the baseline vectors"
                            : lanes + " with " + std::string(e->name);
}

std::variant<CensusEngine, std::string> EngineNamedBy(const char* value)
{
    // A string_view must not be built from a null pointer, so an unset value becomes the empty
    // name.
    const std::string_view name = value != nullptr ? value : "";
    if (name.empty()) {
        return CensusEngine::Automatic;
    }
    std::string known;
    for (const CensusEngineInfo& e : Engines) {
        if (e.key == name) {
            if (!Runs(e)) {
                return QuoteArgument(name) + " needs " + Requirements(e.required) +
                       ", which this processor lacks";
            }
            return e.engine;
        }
        // Complete only once no row has matched, which is when the message below lists it.
        known += (known.empty() ? "" : ", ") + std::string(e.key);
    }
    return QuoteArgument(name) + " is not one of " + known;
}

} // namespace gapeaks
