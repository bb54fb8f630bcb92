#include "Census.h"

#include "BatchSeeds.h"
#include "LaneChoice.h"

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

// What the three stages share: the plan, the seeds still to hand out, the
// batches in flight and the result they add up to.
struct Pipeline
{
    Pipeline(const CensusPlan& census, const LaneChoice& lanes, std::uint32_t seeds,
             const RunsSink& sink, const std::atomic<bool>& stopFlag,
             std::atomic<std::uint64_t>& doneCount, CensusResult& sum, std::size_t tokens)
        : plan(census), choice(lanes), runs(sink), stop(stopFlag), done(doneCount), result(sum),
          batchSeeds(seeds), next(census.firstSeed), end(std::uint64_t{census.lastSeed} + 1),
          slots(tokens)
    {
    }

    const CensusPlan& plan;
    const LaneChoice choice;
    const RunsSink& runs;
    const std::atomic<bool>& stop;
    std::atomic<std::uint64_t>& done;
    CensusResult& result;

    const std::uint32_t batchSeeds;
    std::uint64_t next; // 64 bits: the last seed may be 4294967295
    const std::uint64_t end;
    // Set once a batch came back cut short or its text could not be written:
    // the runs after it are no longer a run of consecutive seeds.
    std::atomic<bool> ended = false; // read by the first stage while the last sets it

    // At most `tokens` batches are in flight, and since they leave the last
    // stage in the order they entered the first, batch k has left before
    // batch k + tokens enters: each can take its slot in a ring that the
    // census owns, and nothing is lost if a stage throws.
    std::vector<Work> slots;
    std::size_t batches = 0;
};

// The first stage, serial: hands out the next batch of consecutive seeds,
// until the seeds run out, a stop is asked for or the census has ended.
class HandOutBatches
{
public:
    explicit HandOutBatches(Pipeline& pipeline) : pipeline_(&pipeline) {}

    Work* operator()(oneapi::tbb::flow_control& control) const
    {
        Pipeline& p = *pipeline_;
        if (p.next >= p.end || p.ended || p.stop.load(std::memory_order_relaxed)) {
            control.stop();
            return nullptr;
        }
        Work* work = &p.slots[p.batches++ % p.slots.size()];
        work->first = static_cast<std::uint32_t>(p.next);
        work->count =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(p.batchSeeds, p.end - p.next));
        p.next += work->count;
        return work;
    }

private:
    Pipeline* pipeline_;
};

// The second stage, parallel: runs a batch's seeds, and turns its runs into
// text when that is wanted.
class RunBatch
{
public:
    explicit RunBatch(Pipeline& pipeline) : pipeline_(&pipeline) {}

    Work* operator()(Work* work) const
    {
        const Pipeline& p = *pipeline_;
        work->batch.Run(work->first, work->count, p.plan.generations, p.stop, true, p.choice.engine,
                        p.plan.shape, p.choice.fewestLanes, p.plan.columns.HasDiversity());
        work->text.clear();
        if (p.runs.write && p.runs.format) {
            p.runs.format(work->batch, work->text);
        }
        return work;
    }

private:
    Pipeline* pipeline_;
};

// The last stage, serial and in order: writes each batch's text and adds its
// runs to the tally in seed order, up to the first batch cut short.
class AddInSeedOrder
{
public:
    explicit AddInSeedOrder(Pipeline& pipeline) : pipeline_(&pipeline) {}

    void operator()(Work* work) const
    {
        Pipeline& p = *pipeline_;
        if (p.ended) {
            return;
        }
        const std::uint32_t completed = work->batch.Completed();
        if (p.runs.write && !p.runs.write(work->text)) {
            p.result.sinkFailed = true;
            p.ended = true;
            return;
        }
        p.result.tally.Add(work->batch, completed);
        p.result.nextSeed = work->first + completed;
        p.done.fetch_add(completed, std::memory_order_relaxed);
        if (completed < work->count) {
            p.ended = true;
        }
    }

private:
    Pipeline* pipeline_;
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

    CensusResult result{CensusTally(plan.generations, plan.columns)};
    result.nextSeed = plan.firstSeed;

    // The automatic engine is the one measured fastest for this shape here;
    // one named runs as the plan says, by default its lanes kept to the end.
    const LaneChoice choice = plan.engine == CensusEngine::Automatic
                                  ? MeasuredLaneChoice(plan.shape)
                                  : LaneChoice{plan.engine, plan.fewestLanes};
    const std::uint64_t seeds = std::uint64_t{plan.lastSeed} - plan.firstSeed + 1;
    const std::uint32_t batchSeeds =
        LaneBatchSeeds(plan.generations, plan.shape.elites > 0, seeds, threads);

    // Batches leave the last stage in seed order, so one that holds a long
    // run keeps every later one waiting there with its results, and the
    // threads go on only while there are tokens to spare. Two batches a
    // thread do for short runs. For long runs, as many as the changes they
    // may hold allow: one a generation without an elite; with one, a handful
    // (at most 17 in runs of 100,000 generations of ten shapes), for which
    // 64 a run stand.
    const std::uint64_t changesPerRun =
        plan.shape.elites > 0 ? std::min<std::uint64_t>(64, std::uint64_t(plan.generations) + 1)
                              : std::uint64_t(plan.generations) + 1;
    constexpr std::uint64_t ChangesInFlight = std::uint64_t{1} << 22; // 32 MiB of them
    const std::size_t tokens = static_cast<std::size_t>(std::max<std::uint64_t>(
        2 * std::uint64_t{threads},
        std::min<std::uint64_t>(ChangesInFlight / (changesPerRun * batchSeeds), 4096)));
    Pipeline pipeline(plan, choice, batchSeeds, runs, stop, done, result, tokens);

    oneapi::tbb::task_arena arena(static_cast<int>(threads));
    arena.execute([&] {
        oneapi::tbb::parallel_pipeline(
            tokens, oneapi::tbb::make_filter<void, Work*>(oneapi::tbb::filter_mode::serial_in_order,
                                                          HandOutBatches(pipeline)) &
                        oneapi::tbb::make_filter<Work*, Work*>(oneapi::tbb::filter_mode::parallel,
                                                               RunBatch(pipeline)) &
                        oneapi::tbb::make_filter<Work*, void>(
                            oneapi::tbb::filter_mode::serial_in_order, AddInSeedOrder(pipeline)));
    });

    result.complete = !result.sinkFailed && result.tally.Runs() == pipeline.end - plan.firstSeed;
    return result;
}

} // namespace gapeaks
