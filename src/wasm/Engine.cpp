// The exported C interface of the WebAssembly module behind the web pages:
// the one genetic search, the census engine and the CSV text of the tools,
// compiled as they are. The pages only draw what comes out of here.
//
// Each module instance (the page, or one web worker) holds one of each
// object below; pointers returned point into the instance's memory and stay
// valid until the next call of the same kind.

#include "CensusBatch.h"
#include "CensusCsv.h"
#include "CensusTally.h"
#include "Decimal.h"
#include "Fitness.h"
#include "FormatGeneral.h"
#include "GeneticSearch.h"
#include "Limits.h"
#include "NiceInterval.h"
#include "QuoteArgument.h"
#include "SearchRun.h"
#include "SeedRange.h"
#include "TraceCsv.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#define GAPEAKS_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

using namespace gapeaks;

std::optional<SearchRun> run;
std::optional<CensusTally> tally;
std::string text;                 // the last text handed out
std::vector<double> points;       // the last points handed out, x and y in turn
std::vector<std::int32_t> packed; // the last batch, packed for the page

const char* Hand(std::string value)
{
    text = std::move(value);
    return text.c_str();
}

} // namespace

// The length in bytes of the text that the last call returned.
GAPEAKS_EXPORT std::uint32_t gp_text_size()
{
    return static_cast<std::uint32_t>(text.size());
}

// --- The window: one run, seeded, stepped one generation at a time.

GAPEAKS_EXPORT void gp_run_start(std::uint32_t seed)
{
    run.emplace(seed);
}

GAPEAKS_EXPORT void gp_run_step()
{
    run->Step();
}

GAPEAKS_EXPORT std::int32_t gp_run_generation()
{
    return run->Generation();
}

// The 50 rows of the population in row order, x and fitness in turn.
GAPEAKS_EXPORT const double* gp_run_population()
{
    const GeneticSearch& search = run->Search();
    points.clear();
    for (ChromosomeNumber k = 1; k <= PopulationSize; ++k) {
        const double x = search.Decode(k);
        points.push_back(x);
        points.push_back(Fitness(x));
    }
    return points.data();
}

// The fitness curve: 256 samples at x = k / 256, k = 1 to 256.
GAPEAKS_EXPORT const double* gp_curve()
{
    points.clear();
    for (int k = 1; k <= 256; ++k) {
        const double x = k / 256.0;
        points.push_back(x);
        points.push_back(Fitness(x));
    }
    return points.data();
}

// The best fitness as the window's label shows it, with the given decimal
// separator (UTF-8).
GAPEAKS_EXPORT const char* gp_run_best_text(const char* separator)
{
    return Hand(FormatGeneral(run->BestFitness(), separator));
}

// --- One run as gapeaks-trace writes it.

GAPEAKS_EXPORT const char* gp_trace(std::uint32_t seed, std::int32_t generations,
                                    std::int32_t withPopulation)
{
    SearchRun traced(seed);
    std::string out(TraceHeader(withPopulation != 0));
    char row[MaxTraceRow];
    for (std::int32_t step = 0;; ++step) {
        char* end = WriteTraceRow(row, traced.Record(),
                                  withPopulation != 0 ? traced.Search().PopulationRows()
                                                      : std::span<const Chromosome>());
        out.append(row, end);
        if (step == generations) {
            break;
        }
        traced.Step();
    }
    return Hand(std::move(out));
}

// --- The census, in web workers: each runs batches of consecutive seeds and
// hands them to the page packed, run after run, as
//   optimum generation (-1 for none), number of changes n, then n pairs of
//   generation and best value;
// the page adds them to its tally strictly in seed order.

GAPEAKS_EXPORT const std::int32_t* gp_batch_run(std::uint32_t first, std::uint32_t count,
                                                std::int32_t generations)
{
    const std::atomic<bool> never = false;
    CensusBatch batch;
    batch.Run(first, count, generations, never);
    packed.clear();
    for (std::size_t i = 0; i < batch.Completed(); ++i) {
        packed.push_back(batch.OptimumGeneration(i));
        packed.push_back(static_cast<std::int32_t>(batch.ChangesEnd(i) - batch.ChangesBegin(i)));
        for (const BestChange* change = batch.ChangesBegin(i); change != batch.ChangesEnd(i);
             ++change) {
            packed.push_back(change->generation);
            packed.push_back(change->value);
        }
    }
    return packed.data();
}

// The number of 32-bit values that the last gp_batch_run packed.
GAPEAKS_EXPORT std::uint32_t gp_batch_size()
{
    return static_cast<std::uint32_t>(packed.size());
}

GAPEAKS_EXPORT void gp_tally_start(std::int32_t generations)
{
    tally.emplace(generations);
}

// Adds `runs` packed runs (as gp_batch_run packs them) of `size` values.
GAPEAKS_EXPORT void gp_tally_add(const std::int32_t* data, std::uint32_t size)
{
    std::vector<BestChange> changes;
    for (std::uint32_t at = 0; at + 1 < size;) {
        const auto count = static_cast<std::uint32_t>(data[at + 1]);
        at += 2;
        changes.clear();
        for (std::uint32_t c = 0; c < count; ++c, at += 2) {
            changes.push_back({data[at], static_cast<Chromosome>(data[at + 1])});
        }
        tally->AddRun(changes.data(), changes.data() + changes.size());
    }
}

// The census table as gapeaks-census writes it to standard output.
GAPEAKS_EXPORT const char* gp_tally_csv()
{
    std::string out(CensusHeader());
    tally->ForEachRow([&out](const CensusRow& row) { AppendCensusRow(row, out); });
    return Hand(std::move(out));
}

// --- The census's input, read as gapeaks-census reads --seeds and
// --generations: an empty text when both are good, else what is wrong.

GAPEAKS_EXPORT const char* gp_census_check(const char* seeds, const char* generations)
{
    const auto range = ReadSeedRange(seeds);
    if (const auto* problem = std::get_if<std::string>(&range)) {
        return Hand("seeds: " + *problem);
    }
    if (!ParseDecimal(generations, MaxCensusGenerations)) {
        return Hand("generations: " + NotDecimalMessage(generations, MaxCensusGenerations));
    }
    return Hand({});
}

// A page's number field read as the tools read their numbers: an empty text
// when `value` is plain decimal from 0 to `max`, else what is wrong with it.
GAPEAKS_EXPORT const char* gp_check_decimal(const char* value, double max)
{
    const auto limit = static_cast<std::uint64_t>(max);
    return Hand(ParseDecimal(value, limit) ? std::string() : NotDecimalMessage(value, limit));
}

// The step between the ticks of a chart's axis, as the window's charts take it.
GAPEAKS_EXPORT double gp_nice_interval(double raw)
{
    return NiceInterval(raw);
}
