// The census page's exports beside the tally's (Engine.cpp): a paired
// comparison of two settings over the same seeds, as gapeaks-census
// --compare counts it from the two censuses' runs files, and the seeds worth
// watching. Workers hand each batch's part to the page, which adds them in
// seed order.

#include "CompareCsv.h"
#include "CompareTally.h"
#include "EngineExport.h"
#include "EngineState.h"
#include "JsonObject.h"
#include "Peaks.h"
#include "SeedWatch.h"

#include <optional>
#include <string>
#include <vector>

using namespace gapeaks;
using namespace gapeaks::engine;

namespace {

std::optional<SeedWatch> watch;

std::vector<JsonObject> Runs(const std::vector<WatchedRun>& runs)
{
    std::vector<JsonObject> objects;
    for (const WatchedRun& run : runs) {
        objects.push_back(
            JsonObject().Integer("seed", run.seed).Integer("generation", run.generation));
    }
    return objects;
}

} // namespace

std::optional<CompareTally>& gapeaks::engine::Comparison()
{
    static std::optional<CompareTally> comparison;
    return comparison;
}

// Of each run of the last batch, the first generation at fitness 1, or -1
// for none: a column of a runs file.
GAPEAKS_EXPORT const std::int32_t* gp_batch_optima()
{
    std::vector<std::int32_t> optima;
    const CensusBatch& batch = *Batch();
    for (std::uint32_t i = 0; i < batch.Completed(); ++i) {
        optima.push_back(batch.OptimumGeneration(i));
    }
    return Hand(std::move(optima));
}

// The runs of the last batch worth watching, at most `limit` of each kind,
// packed for gp_watch_add.
GAPEAKS_EXPORT const std::int32_t* gp_batch_watch(std::uint32_t limit)
{
    SeedWatch kept(limit);
    kept.AddBatch(*Batch());
    return Hand(kept.Packed());
}

GAPEAKS_EXPORT void gp_watch_start(std::uint32_t limit)
{
    watch.emplace(limit);
}

// Adds a batch's runs worth watching, as gp_batch_watch packs them, `size`
// values in the input; the batches in seed order.
GAPEAKS_EXPORT void gp_watch_add(std::uint32_t size)
{
    watch->AddPacked(InputWords(), size);
}

// The seeds worth watching so far, as JSON: {"stuck": [{"peak": "0.1",
// "optimum": 0, "runs": [...]}, ... to 0.9], "late": [...]}, each run its seed and the
// generation to look at.
GAPEAKS_EXPORT const char* gp_watch_list()
{
    std::vector<JsonObject> stuck;
    for (std::size_t peak = 0; peak < Peaks.size(); ++peak) {
        stuck.push_back(JsonObject()
                            .Text("peak", Peaks[peak].name)
                            .Integer("optimum", peak == OptimumPeak ? 1 : 0)
                            .Objects("runs", Runs(watch->Stuck(static_cast<int>(peak)))));
    }
    return Hand(JsonObject().Objects("stuck", stuck).Objects("late", Runs(watch->Late())).Close());
}

GAPEAKS_EXPORT void gp_compare_start(std::int32_t generations)
{
    Comparison().emplace(generations);
}

// Adds seeds to the comparison, each as its first generation at fitness 1
// under the first setting and under the second (-1 for none), `size` values
// in the input.
GAPEAKS_EXPORT void gp_compare_add(std::uint32_t size)
{
    const std::int32_t* data = InputWords();
    for (std::uint32_t at = 0; at + 1 < size; at += 2) {
        Comparison()->Add(data[at], data[at + 1]);
    }
}

// The comparison's table as gapeaks-census --compare writes it.
GAPEAKS_EXPORT const char* gp_compare_csv()
{
    std::string out(CompareHeader());
    Comparison()->ForEachRow([&out](const CompareRow& row) { AppendCompareRow(row, out); });
    return Hand(std::move(out));
}
