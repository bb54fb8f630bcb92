#include "CensusBatch.h"

#include "Fitness.h"
#include "LaneRuns.h"
#include "SettledPool.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace gapeaks {

namespace {

// Whether each value scores exactly 1.
const std::array<bool, 256>& OptimumValues()
{
    static const std::array<bool, 256> optimum = [] {
        std::array<bool, 256> values{};
        for (unsigned v = 0; v < 256; ++v) {
            values[v] = GridFitness()[v] == 1.0;
        }
        return values;
    }();
    return optimum;
}

// At most this many lanes, and one slot more for the runs that end before
// they have a lane.
constexpr int MostSlots = 64 + 1;

} // namespace

// Keeps what the lanes report in the batch's records, each run's changes
// together.
class CensusBatch::Host final : public LaneHost
{
public:
    Host(CensusBatch& batch, const std::atomic<bool>& stop) : batch_(batch), stop_(stop) {}

    void Changes(int slot, const BestChange* changes, std::size_t count) override
    {
        std::vector<BestChange>& held = held_[static_cast<std::size_t>(slot)];
        held.insert(held.end(), changes, changes + count);
    }

    void Finish(int slot, std::uint32_t run, std::int32_t optimum, std::int32_t steps,
                const BestChange* changes, std::size_t count) override
    {
        std::vector<BestChange>& held = held_[static_cast<std::size_t>(slot)];
        batch_.runs_[run] = {static_cast<std::uint32_t>(batch_.changes_.size()),
                             static_cast<std::uint32_t>(held.size() + count), optimum};
        batch_.changes_.insert(batch_.changes_.end(), held.begin(), held.end());
        batch_.changes_.insert(batch_.changes_.end(), changes, changes + count);
        batch_.steps_ += static_cast<std::uint64_t>(steps);
        held.clear();
    }

    void Leave(int slot, const LaneRunState& run) override
    {
        left_.push_back({run, std::move(held_[static_cast<std::size_t>(slot)])});
        held_[static_cast<std::size_t>(slot)].clear();
    }

    bool StopRequested() const override
    {
        if (batch_.progress_) {
            batch_.progress_();
        }
        return stop_.load(std::memory_order_relaxed);
    }

    // Runs the runs that left the lanes on one at a time, in `alone`'s slot 0.
    void ResumeLeft(const LaneTarget& alone, bool window, const LaneJob& job)
    {
        for (Left& left : left_) {
            if (StopRequested()) {
                return;
            }
            held_[0] = std::move(left.held);
            (window ? alone.resumeWindow : alone.resumeAny)(*this, job, left.run);
        }
    }

private:
    // A run that left the lanes, with the changes it had handed over.
    struct Left
    {
        LaneRunState run;
        std::vector<BestChange> held;
    };

    CensusBatch& batch_;
    const std::atomic<bool>& stop_;
    // The changes handed over early, of the runs under way, by slot.
    std::array<std::vector<BestChange>, MostSlots> held_;
    std::vector<Left> left_;
};

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop, bool settle, CensusEngine engine,
                      const SearchShape& shape, int fewestLanes, bool diversity)
{
    assert(shape.IsValid());
    first_ = first;
    changes_.clear();
    runs_.assign(count, RunRecord{});
    completed_ = 0;
    steps_ = 0;
    diversity_.clear();
    if (stop.load(std::memory_order_relaxed)) {
        return;
    }

    engine = ResolveEngine(engine);
    const LaneTarget* target = nullptr;
    for (const CensusEngineInfo& e : CensusEngines()) {
        target = e.engine == engine ? e.target : target;
    }
    assert(target != nullptr && EngineAvailable(engine));
    const LaneTarget& alone = lanes_scalar::Target;
    if (count <= static_cast<std::uint32_t>(std::max(fewestLanes, 0))) {
        target = &alone;
    }

    const bool window = shape.IsDefault();
    const SettleRule custom = window ? SettleRule{} : MakeSettleRule(shape);
    const SettleRule& rule = window ? WindowSettleRule() : custom;
    LaneJob job;
    job.first = first;
    job.count = count;
    job.generations = generations;
    job.shape = shape;
    job.keptRows = shape.KeptRows();
    job.settle = settle;
    job.places = ScorePlaces().data();
    job.optimum = OptimumValues().data();
    job.stopsAtOptimum = rule.stopsAtOptimum;
    job.settles = rule.possible;
    job.stable = rule.stable.data();
    job.leaveAt = target->lanes > 1 ? fewestLanes : 0;
    if (diversity) {
        // The rows go on changing after fitness 1, and in a settled pool too.
        diversity_.assign((static_cast<std::size_t>(generations) + 1) * DiversitySums::Count, 0);
        job.diversity = diversity_.data();
        job.stopsAtOptimum = false;
        job.settle = false;
    }

    Host host(*this, stop);
    (window ? target->runWindow : target->runAny)(host, job);
    host.ResumeLeft(alone, window, job);

    // The completed runs are the leading ones that all finished; a run has
    // at least its change at generation 0.
    while (completed_ < count && runs_[completed_].count != 0) {
        ++completed_;
    }
    if (diversity && completed_ < count) {
        completed_ = 0;
        diversity_.clear();
    }
}

} // namespace gapeaks
