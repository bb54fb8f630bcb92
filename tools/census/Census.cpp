#include "Census.h"

#include "CensusBatch.h"
#include "Fitness.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string>

namespace gapeaks {

namespace {

// Seeds per batch: about a million generation steps' worth, a tenth of a
// second of work, so that a stop is heard soon and batches still outweigh
// their handling.
std::uint32_t BatchSeeds(std::int32_t generations)
{
    constexpr std::uint64_t steps = std::uint64_t{1} << 20;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(steps / (static_cast<std::uint64_t>(generations) + 1), 1, 16384));
}

// One batch on its way through the pipeline.
struct Work
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    CensusBatch batch;
    std::string rows; // its --runs rows, when they are wanted
};

template <class Number> void Append(std::string& out, Number value)
{
    char text[32];
    // A double without a format comes out in its shortest round-trip form.
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// ",x,fitness" of each value, as the runs rows end.
const std::array<std::string, 256>& BestColumns()
{
    static const std::array<std::string, 256> columns = [] {
        std::array<std::string, 256> text;
        for (std::size_t v = 0; v < text.size(); ++v) {
            text[v] += ',';
            Append(text[v], static_cast<double>(v) / 256);
            text[v] += ',';
            Append(text[v], GridFitness()[v]);
            text[v] += '\n';
        }
        return text;
    }();
    return columns;
}

} // namespace

void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string& out)
{
    const auto& columns = BestColumns();
    for (std::uint32_t i = 0; i < count; ++i) {
        Append(out, batch.FirstSeed() + i);
        out += ',';
        if (batch.OptimumGeneration(i) != CensusBatch::NoOptimum) {
            Append(out, batch.OptimumGeneration(i));
        }
        out += columns[batch.FinalBest(i)];
    }
}

void AppendCensusHeader(std::string& out)
{
    out += "generation,runs,at_optimum,mean_best_fitness,"
           "peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9\n";
}

void AppendCensusRow(const CensusRow& row, std::string& out)
{
    Append(out, row.generation);
    out += ',';
    Append(out, row.runs);
    out += ',';
    Append(out, row.atOptimum);
    out += ',';
    if (row.runs != 0) {
        Append(out, row.meanBestFitness);
    }
    for (const std::uint64_t count : row.peaks) {
        out += ',';
        Append(out, count);
    }
    out += '\n';
}

CensusResult RunCensus(const CensusPlan& plan, const RunsSink& runs, const std::atomic<bool>& stop,
                       std::atomic<std::uint64_t>& done)
{
    const unsigned threads = plan.threads != 0
                                 ? plan.threads
                                 : static_cast<unsigned>(oneapi::tbb::info::default_concurrency());
    const oneapi::tbb::global_control limit(oneapi::tbb::global_control::max_allowed_parallelism,
                                            threads);
    const std::uint32_t batchSeeds = BatchSeeds(plan.generations);

    CensusResult result{CensusTally(plan.generations)};
    result.nextSeed = plan.firstSeed;
    std::uint64_t next = plan.firstSeed; // 64 bits: the last seed may be 4294967295
    const std::uint64_t end = std::uint64_t{plan.lastSeed} + 1;
    // Set once a batch came back cut short or its rows could not be written:
    // the runs after it are no longer a run of consecutive seeds.
    std::atomic<bool> ended = false;

    // Two batches a thread keep every thread busy while the last stage waits
    // for the oldest one.
    oneapi::tbb::parallel_pipeline(
        2 * threads,
        oneapi::tbb::make_filter<void, Work*>(
            oneapi::tbb::filter_mode::serial_in_order,
            [&](oneapi::tbb::flow_control& control) -> Work* {
                if (next >= end || ended || stop.load(std::memory_order_relaxed)) {
                    control.stop();
                    return nullptr;
                }
                auto* work = new Work;
                work->first = static_cast<std::uint32_t>(next);
                work->count =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(batchSeeds, end - next));
                next += work->count;
                return work;
            }) &
            oneapi::tbb::make_filter<Work*, Work*>(
                oneapi::tbb::filter_mode::parallel,
                [&](Work* work) {
                    work->batch.Run(work->first, work->count, plan.generations, stop);
                    if (runs) {
                        AppendRunsRows(work->batch, work->batch.Completed(), work->rows);
                    }
                    return work;
                }) &
            oneapi::tbb::make_filter<Work*, void>(
                oneapi::tbb::filter_mode::serial_in_order, [&](Work* work) {
                    const std::unique_ptr<Work> owned(work);
                    if (ended) {
                        return;
                    }
                    const std::uint32_t completed = work->batch.Completed();
                    if (runs && !runs(work->rows)) {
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

    result.complete = !result.sinkFailed && result.tally.Runs() == end - plan.firstSeed;
    return result;
}

} // namespace gapeaks
