#include "CensusBatch.h"

#include "Fitness.h"
#include "GeneticSearch.h"
#include "LaneRuns.h"
#include "SearchRun.h"
#include "SettledPool.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace gapeaks {

namespace {

// About two milliseconds of one run.
constexpr std::int32_t StopCheckGenerations = 1024;

using RunLanesFunction = void (*)(LaneHost& host, const LaneJob& job);

// Which instruction sets the processor has, asked once.
struct Processor
{
    bool avx2 = false;
    bool avx512 = false;
};

const Processor& ThisProcessor()
{
    static const Processor processor = [] {
        Processor p;
#if defined(GAPEAKS_LANES_X86)
        __builtin_cpu_init();
        p.avx2 = __builtin_cpu_supports("avx2");
        p.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("avx512vbmi2");
#endif
        return p;
    }();
    return processor;
}

RunLanesFunction LanesFor(CensusEngine engine)
{
    switch (engine) {
#if defined(GAPEAKS_LANES_X86)
    case CensusEngine::Avx512:
        return lanes_avx512::RunLanes;
    case CensusEngine::Avx2:
        return lanes_avx2::RunLanes;
#endif
    default:
        return lanes_baseline::RunLanes;
    }
}

// The tables that the lanes look values up in.
struct LaneTables
{
    std::array<bool, 256> optimum{};

    LaneTables()
    {
        for (unsigned v = 0; v < 256; ++v) {
            optimum[v] = GridFitness()[v] == 1.0;
        }
    }
};

const LaneTables& Tables()
{
    static const LaneTables tables;
    return tables;
}

// Each engine's name in GAPEAKS_CENSUS_ENGINE, and as it is printed.
struct EngineNames
{
    CensusEngine engine;
    std::string_view key;
    std::string_view name;
};

constexpr std::array<EngineNames, 5> Names{{
    {CensusEngine::Automatic, "", "automatic"},
    {CensusEngine::OneByOne, "one-by-one", "one by one"},
    {CensusEngine::Baseline, "baseline", "baseline"},
    {CensusEngine::Avx2, "avx2", "AVX2"},
    {CensusEngine::Avx512, "avx512", "AVX-512 VBMI2"},
}};

} // namespace

bool EngineAvailable(CensusEngine engine)
{
    switch (engine) {
    case CensusEngine::Avx512:
        return ThisProcessor().avx512;
    case CensusEngine::Avx2:
        return ThisProcessor().avx2;
    default:
        return true;
    }
}

CensusEngine ResolveEngine(CensusEngine engine)
{
    if (engine != CensusEngine::Automatic) {
        return engine;
    }
    // The environment may name the engine, for timing one against another
    // with the tools themselves; whatever it names, the output is the same.
    static const CensusEngine named = [] {
        const char* name = std::getenv("GAPEAKS_CENSUS_ENGINE");
        const std::string_view text = name != nullptr ? name : "";
        for (const EngineNames& e : Names) {
            if (!text.empty() && text == e.key && EngineAvailable(e.engine)) {
                return e.engine;
            }
        }
        return CensusEngine::Automatic;
    }();
    if (named != CensusEngine::Automatic) {
        return named;
    }
#if defined(__wasm_simd128__)
    // In WebAssembly the 16 lanes of SIMD128 beat the runs one by one.
    return CensusEngine::Baseline;
#else
    // The lanes beat the runs one by one with AVX-512 (64 lanes, and byte
    // permutes for the score lookups) and with AVX2 (32 lanes). The 16 of
    // SSE2 do not: there the runs go one by one.
    return ThisProcessor().avx512 ? CensusEngine::Avx512
           : ThisProcessor().avx2 ? CensusEngine::Avx2
                                  : CensusEngine::OneByOne;
#endif
}

std::string_view EngineName(CensusEngine engine)
{
    for (const EngineNames& e : Names) {
        if (e.engine == engine) {
            return e.name;
        }
    }
    return "?";
}

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop, bool settle, CensusEngine engine)
{
    first_ = first;
    changes_.clear();
    runs_.assign(count, RunRecord{});
    completed_ = 0;
    steps_ = 0;

    engine = ResolveEngine(engine);
    if (engine == CensusEngine::OneByOne) {
        RunOneByOne(count, generations, stop, settle);
    } else {
        RunInLanes(count, generations, stop, settle, engine);
    }
    // The completed runs are the leading ones that all finished; a run has
    // at least its change at generation 0.
    while (completed_ < count && runs_[completed_].count != 0) {
        ++completed_;
    }
}

void CensusBatch::Finish(std::uint32_t run, std::int32_t optimum, std::int32_t steps,
                         const BestChange* changes, std::size_t count)
{
    runs_[run] = {static_cast<std::uint32_t>(changes_.size()), static_cast<std::uint32_t>(count),
                  optimum};
    changes_.insert(changes_.end(), changes, changes + count);
    steps_ += static_cast<std::uint64_t>(steps);
}

void CensusBatch::RunOneByOne(std::uint32_t count, std::int32_t generations,
                              const std::atomic<bool>& stop, bool settle)
{
    std::vector<BestChange> changes;
    for (std::uint32_t i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        SearchRun run(first_ + i);
        Chromosome best = run.Best();
        changes.assign(1, {0, best});
        std::int32_t optimum = run.BestFitness() == 1.0 ? 0 : NoOptimum;
        std::int32_t g = 1;
        for (; g <= generations && optimum == NoOptimum; ++g) {
            // A settled run's best stays what it is: the last change holds
            // up to the last generation, as it would after every step.
            if (settle && Settled(run.Search())) {
                break;
            }
            // A run of a million generations takes over a second: a stop is
            // looked for every few milliseconds within it too, and the run
            // is then dropped, so that what was counted stays whole runs.
            if (g % StopCheckGenerations == 0 && stop.load(std::memory_order_relaxed)) {
                return;
            }
            run.Step();
            const Chromosome now = run.Best();
            if (now != best) {
                best = now;
                changes.push_back({g, best});
                if (run.BestFitness() == 1.0) {
                    optimum = g;
                }
            }
        }
        Finish(i, optimum, g - 1, changes.data(), changes.size());
    }
}

// Hands what the lanes report to the batch.
class CensusBatch::Lanes final : public LaneHost
{
public:
    explicit Lanes(CensusBatch& batch) : batch_(batch) {}

    void Finish(std::uint32_t run, std::int32_t optimum, std::int32_t steps,
                const BestChange* changes, std::size_t count) override
    {
        batch_.Finish(run, optimum, steps, changes, count);
    }

private:
    CensusBatch& batch_;
};

void CensusBatch::RunInLanes(std::uint32_t count, std::int32_t generations,
                             const std::atomic<bool>& stop, bool settle, CensusEngine engine)
{
    if (stop.load(std::memory_order_relaxed)) {
        return;
    }
    LaneJob job;
    job.first = first_;
    job.count = count;
    job.generations = generations;
    job.settle = settle;
    job.stop = &stop;
    job.places = ScorePlaces().data();
    job.stable = StableValues().data();
    job.optimum = Tables().optimum.data();
    Lanes lanes(*this);
    LanesFor(engine)(lanes, job);
}

} // namespace gapeaks
