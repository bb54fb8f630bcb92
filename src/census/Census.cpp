#include "Census.h"

#include "BatchSeeds.h"

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gapeaks {

namespace {

// One batch on its way through the pipeline.
struct Work
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    CensusBatch batch;
    std::string text; // its runs' text, when that is wanted
};

} // namespace

unsigned CensusThreads(unsigned requested)
{
    // oneTBB's own limit, which counts the cores this process may use; an
    // arena asked for more gets no more workers, and oneTBB warns on stderr.
    const auto cores = static_cast<unsigned>(std::max(1, oneapi::tbb::info::default_concurrency()));
    return requested == 0 ? cores : std::min(requested, cores);
}

CensusResult RunCensus(const CensusPlan& plan, const RunsSink& runs, const std::atomic<bool>& stop,
                       std::atomic<std::uint64_t>& done)
{
    const unsigned threads = CensusThreads(plan.threads);
    const std::uint32_t batchSeeds = BatchSeeds(plan.generations);

    CensusResult result{CensusTally(plan.generations)};
    result.nextSeed = plan.firstSeed;
    std::uint64_t next = plan.firstSeed; // 64 bits: the last seed may be 4294967295
    const std::uint64_t end = std::uint64_t{plan.lastSeed} + 1;
    // Set once a batch came back cut short or its text could not be written:
    // the runs after it are no longer a run of consecutive seeds.
    std::atomic<bool> ended = false; // read by the first stage while the last sets it

    // Two batches a thread keep every thread busy while the last stage waits
    // for the oldest one. At most that many batches are in flight, and since
    // they leave the last stage in the order they entered the first, batch k
    // has left before batch k + tokens enters: each can take its slot in a
    // ring that the census owns, and nothing is lost if a stage throws.
    const std::size_t tokens = 2 * std::size_t{threads};
    std::vector<Work> slots(tokens);
    std::size_t batches = 0;

    oneapi::tbb::task_arena arena(static_cast<int>(threads));
    arena.execute([&] {
        oneapi::tbb::parallel_pipeline(
            tokens, oneapi::tbb::make_filter<void, Work*>(
                        oneapi::tbb::filter_mode::serial_in_order,
                        [&](oneapi::tbb::flow_control& control) -> Work* {
                            if (next >= end || ended || stop.load(std::memory_order_relaxed)) {
                                control.stop();
                                return nullptr;
                            }
                            Work* work = &slots[batches++ % tokens];
                            work->first = static_cast<std::uint32_t>(next);
                            work->count = static_cast<std::uint32_t>(
                                std::min<std::uint64_t>(batchSeeds, end - next));
                            next += work->count;
                            return work;
                        }) &
                        oneapi::tbb::make_filter<Work*, Work*>(
                            oneapi::tbb::filter_mode::parallel,
                            [&](Work* work) {
                                work->batch.Run(work->first, work->count, plan.generations, stop,
                                                true, plan.engine, plan.shape);
                                work->text.clear();
                                if (runs.write && runs.format) {
                                    runs.format(work->batch, work->text);
                                }
                                return work;
                            }) &
                        oneapi::tbb::make_filter<Work*, void>(
                            oneapi::tbb::filter_mode::serial_in_order, [&](Work* work) {
                                if (ended) {
                                    return;
                                }
                                const std::uint32_t completed = work->batch.Completed();
                                if (runs.write && !runs.write(work->text)) {
                                    result.sinkFailed = true;
                                    ended = true;
                                    return;
                                }
                                result.tally.Add(work->batch, completed);
                                result.nextSeed = work->first + completed;
                                done.fetch_add(completed, std::memory_order_relaxed);
                                if (completed < work->count) {
                                    ended = true;
                                }
                            }));
    });

    result.complete = !result.sinkFailed && result.tally.Runs() == end - plan.firstSeed;
    return result;
}

} // namespace gapeaks
