#include "CensusBatch.h"

#include "SearchRun.h"

namespace gapeaks {

void CensusBatch::Run(std::uint32_t first, std::uint32_t count, std::int32_t generations,
                      const std::atomic<bool>& stop)
{
    first_ = first;
    changes_.clear();
    changeStart_.assign(1, 0);
    optimum_.clear();

    for (std::uint32_t i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        SearchRun run(first + i);
        Chromosome best = run.Best();
        changes_.push_back({0, best});
        std::int32_t optimum = run.BestFitness() == 1.0 ? 0 : NoOptimum;
        for (std::int32_t g = 1; g <= generations && optimum == NoOptimum; ++g) {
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
        changeStart_.push_back(changes_.size());
        optimum_.push_back(optimum);
    }
}

} // namespace gapeaks
