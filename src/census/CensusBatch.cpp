#include "CensusBatch.h"

#include "SearchRun.h"
#include "SettledPool.h"

namespace gapeaks {

namespace {

// About two milliseconds of one run.
constexpr std::int32_t StopCheckGenerations = 1024;

} // namespace

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop, bool settle)
{
    first_ = first;
    changes_.clear();
    changeStart_.assign(1, 0);
    optimum_.clear();
    steps_ = 0;

    for (std::uint32_t i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        SearchRun run(first + i);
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

} // namespace gapeaks
