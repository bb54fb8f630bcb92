#include "LaneChoice.h"

#include "GeneticSearch.h"
#include "LaneRuns.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

using Clock = std::chrono::steady_clock;

// Hears nothing: the runs timed are thrown away.
class Deaf final : public LaneHost
{
public:
    void Changes(int, const BestChange*, std::size_t) override {}
    void Finish(int, std::uint32_t, std::int32_t, std::int32_t, const BestChange*,
                std::size_t) override
    {
    }
    void Leave(int, const LaneRunState&) override {}
    bool StopRequested() const override { return false; }
};

// Seconds per round of the target's lanes, all of them full of runs that
// neither stop at fitness 1 nor settle, over `rounds` rounds.
double RoundSeconds(const LaneTarget& target, const SearchShape& shape, std::int32_t rounds)
{
    static const std::array<bool, 256> none{};
    LaneJob job;
    job.count = static_cast<std::uint32_t>(target.lanes);
    job.generations = rounds;
    job.shape = shape;
    job.keptRows = shape.KeptRows();
    job.settle = false;
    job.places = ScorePlaces().data();
    job.optimum = none.data();
    job.stopsAtOptimum = false;
    job.settles = false;
    job.stable = none.data();
    Deaf host;
    const auto start = Clock::now();
    (shape.IsDefault() ? target.runWindow : target.runAny)(host, job);
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

// An engine and the least time of a round of it seen so far.
struct Timed
{
    CensusEngine engine;
    const LaneTarget* target;
    std::int32_t rounds = 4;
    double round = 1e300;
};

// Each timing is short, so that another process on the machine cuts few of
// them, and there are several, of which the least counts.
constexpr double Slice = 0.1e-3;
constexpr int Timings = 7;
// An engine later in the table, which lists the fastest first, or the runs
// one at a time, is taken only when it steps a run this much faster than
// the one before: within that, the timings of a loaded machine cannot tell.
constexpr double Clearly = 1.15;

LaneChoice Measure(const SearchShape& shape)
{
    std::vector<Timed> engines;
    for (const CensusEngineInfo& e : CensusEngines()) {
        if (EngineAvailable(e.engine) && e.target->lanes > 1) {
            engines.push_back({e.engine, e.target});
        }
    }
    engines.push_back({CensusEngine::OneByOne, &lanes_scalar::Target});
    for (Timed& e : engines) {
        while (e.rounds < (1 << 20) &&
               RoundSeconds(*e.target, shape, e.rounds) * e.rounds < Slice) {
            e.rounds *= 2;
        }
    }
    for (int time = 0; time < Timings; ++time) {
        for (Timed& e : engines) {
            e.round = std::min(e.round, RoundSeconds(*e.target, shape, e.rounds));
        }
    }

    // Per run and round.
    const auto cost = [](const Timed& e) { return e.round / e.target->lanes; };
    const Timed* pick = &engines.front();
    for (const Timed& e : engines) {
        if (cost(e) * Clearly < cost(*pick)) {
            pick = &e;
        }
    }
    const Timed& alone = engines.back();
    LaneChoice choice{pick->engine, 0};
    if (pick != &alone) {
        // k runs one at a time cost k rounds of one; the lanes cost a round
        // of theirs however few runs they hold.
        choice.fewestLanes =
            std::min(pick->target->lanes - 1, static_cast<int>(pick->round / alone.round));
    }
    return choice;
}

} // namespace

LaneChoice MeasuredLaneChoice(const SearchShape& shape)
{
    static std::mutex mutex;
    static std::vector<std::pair<SearchShape, LaneChoice>> measured;
    const std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [known, choice] : measured) {
        if (known == shape) {
            return choice;
        }
    }
    const LaneChoice choice = Measure(shape);
    measured.emplace_back(shape, choice);
    return choice;
}

} // namespace gapeaks
