// The exported C interface of the WebAssembly module behind the web pages:
// the one genetic search, the census engine, the CSV text and the rules of
// what people type, compiled as the tools have them. The pages only draw what
// comes out of here.
//
// The functions marked GAPEAKS_EXPORT below and in the files beside it
// (PictureExports.cpp, CensusExports.cpp) are the whole interface, which
// the link exports as it is (emscripten adds only its own runtime) and
// web/js/engine.mjs wraps. A change to it that a page would notice raises
// InterfaceVersion, which the pages check before anything else.
//
// Each module instance (the page, or one web worker) holds one of each
// object below. Text and numbers handed out point into the instance's memory
// and stay valid until the next call of the same kind; gp_out_size tells
// how many bytes of text, or how many numbers, the last one holds. Text comes
// in through the buffer of gp_input, with its size in bytes.

#include "AxisFit.h"
#include "CensusBatch.h"
#include "CensusCsv.h"
#include "CensusTally.h"
#include "ChartPoints.h"
#include "Clock.h"
#include "Diversity.h"
#include "EngineExport.h"
#include "EngineState.h"
#include "FormatGeneral.h"
#include "FormatPercent.h"
#include "GeneticSearch.h"
#include "JsonObject.h"
#include "Limits.h"
#include "PageBatchSeeds.h"
#include "PageQuery.h"
#include "SearchRun.h"
#include "ShapeText.h"
#include "TraceCsv.h"
#include "WindowCharts.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::uint32_t> input; // what the page wrote for the next call
std::size_t outSize = 0;          // the size of what the last call handed out
std::string text;                 // the last text handed out
std::vector<double> doubles;      // the last numbers handed out
std::vector<std::int32_t> words;  // the last integers handed out

} // namespace

namespace gapeaks::engine {

std::string_view Input(std::size_t at, std::size_t size)
{
    return {reinterpret_cast<const char*>(input.data()) + at, size};
}

const std::int32_t* InputWords()
{
    return reinterpret_cast<const std::int32_t*>(input.data());
}

SearchShape ShapeAt(const std::int32_t* packed)
{
    return UnpackShape({packed, ShapeSettings().size()});
}

const char* Hand(std::string value)
{
    text = std::move(value);
    outSize = text.size();
    return text.c_str();
}

const double* Hand(std::vector<double> values)
{
    doubles = std::move(values);
    outSize = doubles.size();
    return doubles.data();
}

const std::int32_t* Hand(std::vector<std::int32_t> values)
{
    words = std::move(values);
    outSize = words.size();
    return words.data();
}

std::optional<CensusBatch>& Batch()
{
    static std::optional<CensusBatch> batch;
    return batch;
}

std::optional<CensusTally>& Tally()
{
    static std::optional<CensusTally> tally;
    return tally;
}

std::optional<TracePicture>& Trace()
{
    static std::optional<TracePicture> trace;
    return trace;
}

} // namespace gapeaks::engine

namespace {

using namespace gapeaks;
using namespace gapeaks::engine;

// The version of this interface; the pages refuse an engine of another.
constexpr std::int32_t InterfaceVersion = 11;

PageQuery query;
std::optional<SearchRun> run;

// The extent of the points given as x and y in turn, and of more to come.
struct Extent
{
    double xLo = std::numeric_limits<double>::infinity();
    double xHi = -std::numeric_limits<double>::infinity();
    double yLo = std::numeric_limits<double>::infinity();
    double yHi = -std::numeric_limits<double>::infinity();

    void Add(const std::vector<double>& points)
    {
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            xLo = std::min(xLo, points[i]);
            xHi = std::max(xHi, points[i]);
            yLo = std::min(yLo, points[i + 1]);
            yHi = std::max(yHi, points[i + 1]);
        }
    }
};

std::vector<double> Population()
{
    std::vector<double> points;
    ForEachPopulationPoint(run->Search(), [&points](double x, double fitness) {
        points.push_back(x);
        points.push_back(fitness);
    });
    return points;
}

std::vector<double> Curve()
{
    std::vector<double> points;
    ForEachCurvePoint([&points](double x, double fitness) {
        points.push_back(x);
        points.push_back(fitness);
    });
    return points;
}

JsonObject Axis(double lo, double hi, double marginBefore, double marginAfter, double length,
                double minTickSpacing)
{
    const AxisRange range = WidenedRange(lo, hi, marginBefore, marginAfter, length);
    const auto ticks = RoundTicks(range.hi - range.lo, length, minTickSpacing);
    return JsonObject()
        .Number("lo", range.lo)
        .Number("hi", range.hi)
        .Number("interval", ticks ? ticks->interval : 0)
        .Integer("decimals", ticks ? ticks->decimals : 0);
}

// How the pages name a setting's kind.
std::string_view KindName(SettingKind kind)
{
    switch (kind) {
    case SettingKind::Integer:
        return "integer";
    case SettingKind::UpToPopulation:
        return "up-to-population";
    case SettingKind::Choice:
        return "choice";
    case SettingKind::Decimal:
        return "decimal";
    }
    return {};
}

// A shape as the pages hold it: its packed values in the order of the
// settings, as the exports take it.
std::vector<double> Packed(const SearchShape& shape)
{
    const std::vector<std::int32_t> packed = PackShape(shape);
    return {packed.begin(), packed.end()};
}

// The settings that differ from the window's search as a page's address
// names them: [{"name": "parents", "value": "10"}].
std::vector<JsonObject> Variant(const SearchShape& shape)
{
    std::vector<JsonObject> pairs;
    const SearchShape window;
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (const int value = setting.Get(shape); value != setting.Get(window)) {
            pairs.push_back(JsonObject()
                                .Text("name", setting.key)
                                .Text("value", SettingValueText(setting, value)));
        }
    }
    return pairs;
}

} // namespace

GAPEAKS_EXPORT std::int32_t gp_interface_version()
{
    return InterfaceVersion;
}

// The size of what the last call handed out: bytes of text, or numbers.
GAPEAKS_EXPORT std::uint32_t gp_out_size()
{
    return static_cast<std::uint32_t>(outSize);
}

// Room for `bytes` bytes that the page writes for the next call to read.
GAPEAKS_EXPORT std::uint8_t* gp_input(std::uint32_t bytes)
{
    input.resize(bytes / 4 + 1);
    return reinterpret_cast<std::uint8_t*>(input.data());
}

// What the pages take and show, as JSON: the limits of their fields, the
// defaults of what is not given (the window's search among them), the pace
// of the window's run.
GAPEAKS_EXPORT const char* gp_page_settings()
{
    const SearchShape window;
    // The settings of the search in the order of their packed values, named
    // as the addresses name them, each with its kind, its limits in packed
    // values, a choice's names, its default (packed, and as typed) and what
    // the tools' help says of it.
    std::vector<JsonObject> settings;
    for (const ShapeSetting& setting : ShapeSettings()) {
        const int value = setting.Get(window);
        settings.push_back(JsonObject()
                               .Text("name", setting.key)
                               .Text("kind", KindName(setting.kind))
                               .Integer("min", setting.min)
                               .Integer("max", setting.max)
                               .Integer("places", setting.places)
                               .Texts("names", setting.names)
                               .Integer("default", value)
                               .Text("defaultText", SettingValueText(setting, value))
                               .Text("onlyWith", setting.onlyWith)
                               .Text("onlyWithName", setting.onlyWithName)
                               .Text("insteadOf", setting.insteadOf)
                               .Text("help", SettingHelp(setting))
                               // What the help says first, for a page in
                               // another language to say the help in its own.
                               .Text("about", setting.about));
    }
    return Hand(JsonObject()
                    .Integer("maxSeed", static_cast<std::int64_t>(MaxSeed))
                    .Integer("maxTraceGenerations", MaxPlottedGenerations)
                    .Integer("maxCensusGenerations", MaxCensusGenerations)
                    .Integer("maxWorkers", MaxCensusWorkers)
                    .Integer("defaultGenerations", DefaultGenerations)
                    .Integer("windowTickMilliseconds", WindowCharts::TickMilliseconds)
                    .Objects("shapeSettings", settings)
                    .Close());
}

// The seed of a run that was not given one, the UTC time of day in
// milliseconds, as the window takes it.
GAPEAKS_EXPORT std::uint32_t gp_clock_seed()
{
    return MillisecondsSinceMidnightUtc();
}

// --- A page's address: its parameters one by one (each a name of
// `nameSize` bytes and then a value of `valueSize` bytes in the input), then
// read for the page named in the input: an empty text when they are good,
// else the problem in the tools' words.

GAPEAKS_EXPORT void gp_query_clear()
{
    query.Clear();
}

GAPEAKS_EXPORT void gp_query_add(std::uint32_t nameSize, std::uint32_t valueSize)
{
    query.Add(std::string(Input(0, nameSize)), std::string(Input(nameSize, valueSize)));
}

GAPEAKS_EXPORT const char* gp_query_read(std::uint32_t pageSize)
{
    const auto page = PageQuery::PageNamed(Input(0, pageSize));
    if (!page) {
        return Hand("no page " + std::string(Input(0, pageSize)));
    }
    return Hand(query.Read(*page));
}

// The problem of the last read as an identifier and its arguments, for the
// page to say in its language: {"id": ..., "args": [...]}; the id is empty
// after a good read.
GAPEAKS_EXPORT const char* gp_query_problem()
{
    const std::vector<std::string_view> args(query.ProblemArgs().begin(),
                                             query.ProblemArgs().end());
    return Hand(JsonObject().Text("id", query.ProblemId()).Texts("args", args).Close());
}

// The values of the last good read, as JSON; the seed is null when the
// clock is to give it. The shape and the one to compare with (null when the
// census compares nothing) are packed, as the exports take them; the
// variant is the shape's settings that differ from the window's search, as
// the address names them; diversity is 1 when the trace is to add its
// diversity columns, else 0.
GAPEAKS_EXPORT const char* gp_query_values()
{
    JsonObject values;
    if (const auto seed = query.Seed()) {
        values.Integer("seed", *seed);
    } else {
        values.Null("seed");
    }
    if (const auto compare = query.CompareShape()) {
        values.Numbers("compare", Packed(*compare));
    } else {
        values.Null("compare");
    }
    // The targets in their shortest round-trip form, so that the page reads
    // back the very doubles for the tally.
    values.Numbers("targets", query.Targets());
    return Hand(values.Integer("generations", query.Generations())
                    .Integer("firstSeed", query.Seeds().first)
                    .Integer("lastSeed", query.Seeds().last)
                    .Integer("workers", query.Workers())
                    .Numbers("shape", Packed(query.Shape()))
                    .Objects("variant", Variant(query.Shape()))
                    .Integer("generation", query.Generation())
                    .Integer("diversity", query.Diversity() ? 1 : 0)
                    .Close());
}

// The line that names a run so that it can be repeated, as the window says
// it: "seed 135", or with a variant's settings, "seed 135, parents 10".
GAPEAKS_EXPORT const char* gp_seed_line(std::uint32_t seed, const std::int32_t* shape)
{
    return Hand(SeedLine(seed, ShapeAt(shape)));
}

// --- The window: one run, seeded, stepped one generation at a time. Every
// shape an export takes is a valid one, packed in the input as a page's
// address gives it (gp_query_values).

GAPEAKS_EXPORT void gp_run_start(std::uint32_t seed, const std::int32_t* shape)
{
    run.emplace(seed, ShapeAt(shape));
}

GAPEAKS_EXPORT void gp_run_step()
{
    run->Step();
}

GAPEAKS_EXPORT std::int32_t gp_run_generation()
{
    return run->Generation();
}

// The rows of the population in row order, x and fitness in turn.
GAPEAKS_EXPORT const double* gp_run_population()
{
    return Hand(Population());
}

// The values (0 to 255) of the population's rows in row order, as
// gapeaks-trace --population writes them.
GAPEAKS_EXPORT const std::int32_t* gp_run_values()
{
    const std::span<const Chromosome> rows = run->Search().PopulationRows();
    return Hand(std::vector<std::int32_t>(rows.begin(), rows.end()));
}

// How spread out the population is, as gapeaks-trace --diversity counts
// it: the distinct values, the distance summed over the pairs of rows, the
// copies of the best, and the best's value.
GAPEAKS_EXPORT const std::int32_t* gp_run_diversity()
{
    const Diversity diversity = DiversityOf(run->Search());
    return Hand(std::vector<std::int32_t>{diversity.distinct, diversity.distanceSum,
                                          diversity.bestCopies, run->Best()});
}

// The fitness curve under the population, x and fitness in turn.
GAPEAKS_EXPORT const double* gp_curve()
{
    return Hand(Curve());
}

// The best fitness as the window's label shows it, with the decimal
// separator in the input.
GAPEAKS_EXPORT const char* gp_run_best_text(std::uint32_t separatorSize)
{
    return Hand(FormatGeneral(run->BestFitness(), Input(0, separatorSize)));
}

// How the window's chart 1 ("Begin") or 2 ("Finish") shows the population
// as it is now on a plot area of the given size in pixels, as JSON: its
// colours, the half extents of its markers, and its two axes fitted to the
// population and the curve with room for whole markers.
GAPEAKS_EXPORT const char* gp_window_chart(std::int32_t chart, double width, double height)
{
    const auto pointer = chart == 1 ? WindowCharts::BeginPointer : WindowCharts::FinishPointer;
    Extent extent;
    extent.Add(Population());
    extent.Add(Curve());
    // One pixel more than the half extent, as the marker's outline has width.
    const double marginX = pointer.horizontal + 1;
    const double marginY = pointer.vertical + 1;
    return Hand(JsonObject()
                    .Color("title", WindowCharts::TitleRgb)
                    .Color("points", WindowCharts::PointsRgb)
                    .Color("curve", WindowCharts::CurveRgb)
                    .Object("pointer", JsonObject()
                                           .Integer("horizontal", pointer.horizontal)
                                           .Integer("vertical", pointer.vertical))
                    .Object("x", Axis(extent.xLo, extent.xHi, marginX, marginX, width,
                                      WindowCharts::MinTickSpacingX))
                    .Object("y", Axis(extent.yLo, extent.yHi, marginY, marginY, height,
                                      WindowCharts::MinTickSpacingY))
                    .Close());
}

// An axis fitted as the window's charts fit theirs, as JSON: lo..hi widened
// by the margins in pixels out of `length`, and ticks at a round step no
// closer than `minTickSpacing` pixels (interval 0: none).
GAPEAKS_EXPORT const char* gp_fit_axis(double lo, double hi, double marginBefore,
                                       double marginAfter, double length, double minTickSpacing)
{
    return Hand(Axis(lo, hi, marginBefore, marginAfter, length, minTickSpacing).Close());
}

// --- One run as gapeaks-trace writes it, with --diversity when `diversity`
// is 1, kept for its picture (gp_trace_picture).

GAPEAKS_EXPORT const char* gp_trace(std::uint32_t seed, std::int32_t generations,
                                    std::int32_t diversity, const std::int32_t* packedShape)
{
    const SearchShape shape = ShapeAt(packedShape);
    SearchRun traced(seed, shape);
    std::string out(TraceHeader(false, diversity == 1));
    TracePicture& picture = Trace().emplace(seed, shape);
    char row[MaxTraceRow];
    for (std::int32_t step = 0;; ++step) {
        const GenerationRecord record = traced.Record();
        std::optional<Diversity> counts;
        if (diversity == 1) {
            counts = DiversityOf(traced.Search());
        }
        out.append(
            row, WriteTraceRow(row, record, {},
                               counts ? std::optional(TraceDiversity{*counts, shape.populationSize})
                                      : std::nullopt));
        picture.Add(record, counts);
        if (step == generations) {
            break;
        }
        traced.Step();
    }
    return Hand(std::move(out));
}

// --- The census, in web workers: each runs batches of consecutive seeds and
// hands them to the page packed, in a form only gp_tally_add reads; the page
// adds them to its tally strictly in seed order.

// The seeds of a batch of that shape, and of the one to compare with when
// there is one (a null pointer when not).
GAPEAKS_EXPORT std::uint32_t gp_batch_seeds(std::int32_t generations, const std::int32_t* shape,
                                            const std::int32_t* compare)
{
    const SearchShape compareShape = compare != nullptr ? ShapeAt(compare) : SearchShape{};
    return PageBatchSeeds(generations, ShapeAt(shape),
                          compare != nullptr ? &compareShape : nullptr);
}

// Tells the worker that runs the batch that it is at work, now and then
// while the batch holds its only thread; the worker decides how often to
// pass it on.
// clang-format off
EM_JS(void, tell_batch_progress, (), {
  if (Module["onBatchProgress"]) Module["onBatchProgress"]();
});
// clang-format on

GAPEAKS_EXPORT const std::int32_t* gp_batch_run(std::uint32_t first, std::uint32_t count,
                                                std::int32_t generations, const std::int32_t* shape,
                                                std::int32_t diversity)
{
    const std::atomic<bool> never = false;
    std::optional<CensusBatch>& batch = Batch();
    batch.emplace();
    batch->OnProgress(tell_batch_progress);
    batch->Run(first, count, generations, never, true, CensusEngine::Automatic, ShapeAt(shape), 0,
               diversity != 0);
    // With the diversity, first its sums (DiversitySums) at every
    // generation, each as its low and its high 32 bits. Then run after run:
    // the number n of changes of the best, then n pairs of generation and
    // best value.
    std::vector<std::int32_t> packed;
    for (const std::uint64_t sum : batch->DiversityTotals()) {
        packed.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(sum)));
        packed.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(sum >> 32)));
    }
    for (std::size_t i = 0; i < batch->Completed(); ++i) {
        packed.push_back(static_cast<std::int32_t>(batch->ChangesEnd(i) - batch->ChangesBegin(i)));
        for (const BestChange* change = batch->ChangesBegin(i); change != batch->ChangesEnd(i);
             ++change) {
            packed.push_back(change->generation);
            packed.push_back(change->value);
        }
    }
    return Hand(std::move(packed));
}

// A census of `targetCount` fixed targets, ascending, as the address's
// values give them: doubles in the input; with the diversity of populations
// of `diversityRows` rows, or none for 0.
GAPEAKS_EXPORT void gp_tally_start(std::int32_t generations, std::uint32_t targetCount,
                                   std::int32_t diversityRows)
{
    std::vector<double> targets(targetCount);
    std::memcpy(targets.data(), Input(0, targetCount * sizeof(double)).data(),
                targetCount * sizeof(double));
    Tally().emplace(generations, CensusColumns({}, targets, diversityRows));
}

// Adds the runs of a batch, packed as gp_batch_run packs them, `size` values
// in the input.
GAPEAKS_EXPORT void gp_tally_add(std::uint32_t size)
{
    const std::int32_t* data = InputWords();
    std::vector<BestChange> changes;
    std::vector<std::uint64_t> diversity;
    std::uint32_t at = 0;
    if (Tally()->Columns().HasDiversity()) {
        diversity.resize((static_cast<std::size_t>(Tally()->Generations()) + 1) *
                         DiversitySums::Count);
        for (std::uint64_t& sum : diversity) {
            sum = static_cast<std::uint32_t>(data[at]) |
                  std::uint64_t{static_cast<std::uint32_t>(data[at + 1])} << 32;
            at += 2;
        }
    }
    const bool anyRun = at < size;
    while (at < size) {
        const auto count = static_cast<std::uint32_t>(data[at++]);
        changes.clear();
        for (std::uint32_t c = 0; c < count; ++c, at += 2) {
            changes.push_back({data[at], static_cast<Chromosome>(data[at + 1])});
        }
        Tally()->AddRun(changes.data(), changes.data() + changes.size());
    }
    if (!diversity.empty() && anyRun) {
        Tally()->AddDiversity(diversity);
    }
}

// The census so far as its summary tells it, as JSON: its runs, and those
// at fitness 1 at the last generation, with their share as the tool writes
// it ("56.30 %"; empty without runs).
GAPEAKS_EXPORT const char* gp_tally_summary()
{
    std::uint64_t atOptimum = 0;
    Tally()->ForEachRow([&atOptimum](const CensusRow& row) { atOptimum = row.AtOptimum(); });
    const std::uint64_t runs = Tally()->Runs();
    return Hand(JsonObject()
                    .Integer("runs", static_cast<std::int64_t>(runs))
                    .Integer("atOptimum", static_cast<std::int64_t>(atOptimum))
                    .Text("percentAtOptimum", runs > 0 ? FormatPercent(atOptimum, runs) : "")
                    .Close());
}

// The census table as gapeaks-census writes it to standard output.
GAPEAKS_EXPORT const char* gp_tally_csv()
{
    const CensusColumns& columns = Tally()->Columns();
    std::string out = CensusHeader(columns);
    Tally()->ForEachRow([&](const CensusRow& row) { AppendCensusRow(columns, row, out); });
    return Hand(std::move(out));
}
