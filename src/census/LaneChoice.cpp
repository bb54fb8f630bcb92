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

LaneChoice Measure(const SearchShape& shape)
{
    // Every engine with lanes that can run here, against the runs one at a
    // time.
    std::vector<std::pair<CensusEngine, const LaneTarget*>> engines;
    for (const CensusEngineInfo& e : CensusEngines()) {
        if (EngineAvailable(e.engine) && e.target->lanes > 1) {
            engines.emplace_back(e.engine, e.target);
        }
    }
    const LaneTarget& alone = lanes_scalar::Target;
    // Rounds enough for a quarter of a millisecond of the runs one at a time, whose
    // rounds are the shortest, and so more for every other engine.
    std::int32_t rounds = 16;
    while (rounds < (1 << 20) && RoundSeconds(alone, shape, rounds) * rounds < 0.25e-3) {
        rounds *= 2;
    }
    double aloneRound = RoundSeconds(alone, shape, rounds);
    std::vector<double> best(engines.size(), 1e300);
    for (int time = 0; time < 3; ++time) {
        for (std::size_t e = 0; e < engines.size(); ++e) {
            best[e] = std::min(best[e], RoundSeconds(*engines[e].second, shape, rounds));
        }
        aloneRound = std::min(aloneRound, RoundSeconds(alone, shape, rounds));
    }
    LaneChoice choice;
    double fastest = aloneRound; // per run and round
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const int lanes = engines[e].second->lanes;
        const double perRun = best[e] / lanes;
        if (perRun < fastest) {
            fastest = perRun;
            choice.engine = engines[e].first;
            // k runs one at a time cost k rounds of one; the lanes cost a
            // round of theirs however few runs they hold.
            choice.fewestLanes = std::min(lanes - 1, static_cast<int>(best[e] / aloneRound));
        }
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
