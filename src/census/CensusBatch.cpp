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

// The engines' names in GAPEAKS_CENSUS_ENGINE.
std::string_view EngineKey(CensusEngine engine)
{
    switch (engine) {
    case CensusEngine::OneByOne:
        return "one-by-one";
    case CensusEngine::Baseline:
        return "baseline";
    case CensusEngine::Avx2:
        return "avx2";
    case CensusEngine::Avx512:
        return "avx512";
    default:
        return "";
    }
}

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
        for (const CensusEngine e : {CensusEngine::OneByOne, CensusEngine::Baseline,
                                     CensusEngine::Avx2, CensusEngine::Avx512}) {
            if (text == EngineKey(e) && EngineAvailable(e)) {
                return e;
            }
        }
        return CensusEngine::Automatic;
    }();
    if (named != CensusEngine::Automatic) {
        return named;
    }
    // The lanes beat the runs one by one where AVX-512 gives them 64 lanes
    // and byte permutes for the score lookups; with AVX2 and below they do
    // not yet, and the runs go one by one.
    return ThisProcessor().avx512 ? CensusEngine::Avx512 : CensusEngine::OneByOne;
}

std::string_view EngineName(CensusEngine engine)
{
    switch (engine) {
    case CensusEngine::Automatic:
        return "automatic";
    case CensusEngine::OneByOne:
        return "one by one";
    case CensusEngine::Baseline:
        return "baseline";
    case CensusEngine::Avx2:
        return "AVX2";
    case CensusEngine::Avx512:
        return "AVX-512 VBMI2";
    }
    return "?";
}

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop, bool settle, CensusEngine engine)
{
    first_ = first;
    changes_.clear();
    changeStart_.assign(1, 0);
    optimum_.clear();
    steps_ = 0;

    engine = ResolveEngine(engine);
    if (engine == CensusEngine::OneByOne) {
        RunOneByOne(count, generations, stop, settle);
    } else {
        RunInLanes(count, generations, stop, settle, engine);
    }
}

void CensusBatch::RunOneByOne(std::uint32_t count, std::int32_t generations,
                              const std::atomic<bool>& stop, bool settle)
{
    for (std::uint32_t i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        SearchRun run(first_ + i);
        Chromosome best = run.Best();
        changes_.push_back({0, best});
        std::int32_t optimum = run.BestFitness() == 1.0 ? 0 : NoOptimum;
        std::int32_t g = 1;
        bool stopped = false;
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
                stopped = true;
                break;
            }
            run.Step();
            const Chromosome now = run.Best();
            if (now != best) {
                best = now;
                changes_.push_back({g, best});
                if (run.BestFitness() == 1.0) {
                    optimum = g;
                }
            }
        }
        if (stopped) {
            changes_.resize(changeStart_.back());
            break;
        }
        steps_ += static_cast<std::uint64_t>(g - 1);
        changeStart_.push_back(changes_.size());
        optimum_.push_back(optimum);
    }
}

// Keeps what the lanes report. Runs finish out of seed order, so each change
// is kept with its run's number and put in order once the lanes are done.
class CensusBatch::Lanes final : public LaneHost
{
public:
    Lanes(std::uint32_t first, std::uint32_t count, std::int32_t generations, bool settle,
          const std::atomic<bool>& stop)
        : first_(first), generations_(generations), settle_(settle), stop_(stop),
          optimum_(count, NoOptimum), steps_(count, 0), finished_(count, 0)
    {
    }

    void Change(std::uint32_t run, std::int32_t generation, std::uint8_t best) override
    {
        changes_.push_back({run, {generation, best}});
    }

    void Finish(std::uint32_t run, std::int32_t optimum, std::int32_t steps) override
    {
        optimum_[run] = optimum;
        steps_[run] = steps;
        finished_[run] = 1;
    }

    // Hands the runs of the leading seeds that all finished to the batch,
    // their changes in order of seed and generation.
    void Collect(CensusBatch& batch)
    {
        const auto completed = static_cast<std::size_t>(
            std::find(finished_.begin(), finished_.end(), 0) - finished_.begin());
        std::vector<std::size_t>& start = batch.changeStart_;
        start.assign(completed + 1, 0);
        for (const RunChange& change : changes_) {
            if (change.run < completed) {
                ++start[change.run + 1];
            }
        }
        for (std::size_t i = 0; i < completed; ++i) {
            start[i + 1] += start[i];
            batch.steps_ += static_cast<std::uint64_t>(steps_[i]);
        }
        // A run's changes arrive in order of generation: a stable
        // placement by run keeps that order.
        batch.changes_.resize(start[completed]);
        std::vector<std::size_t> at(start.begin(), start.end() - 1);
        for (const RunChange& change : changes_) {
            if (change.run < completed) {
                batch.changes_[at[change.run]++] = change.change;
            }
        }
        batch.optimum_.assign(optimum_.begin(),
                              optimum_.begin() + static_cast<std::ptrdiff_t>(completed));
    }

    LaneJob Job(std::uint32_t count) const
    {
        LaneJob job;
        job.first = first_;
        job.count = count;
        job.generations = generations_;
        job.settle = settle_;
        job.stop = &stop_;
        job.places = ScorePlaces().data();
        job.stable = StableValues().data();
        job.optimum = Tables().optimum.data();
        return job;
    }

private:
    struct RunChange
    {
        std::uint32_t run;
        BestChange change;
    };

    std::uint32_t first_;
    std::int32_t generations_;
    bool settle_;
    const std::atomic<bool>& stop_;
    std::vector<RunChange> changes_;
    std::vector<std::int32_t> optimum_;
    std::vector<std::int32_t> steps_;
    std::vector<unsigned char> finished_;
};

void CensusBatch::RunInLanes(std::uint32_t count, std::int32_t generations,
                             const std::atomic<bool>& stop, bool settle, CensusEngine engine)
{
    Lanes lanes(first_, count, generations, settle, stop);
    if (!stop.load(std::memory_order_relaxed)) {
        LanesFor(engine)(lanes, lanes.Job(count));
    }
    lanes.Collect(*this);
}

} // namespace gapeaks
