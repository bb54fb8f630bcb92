// The part of the engine's interface that shows one generation being made,
// for the page generation.html and the window page's "go to generation": the
// ranked population before the step, every mating with its draws in the
// order taken, the ranked population after it, and that generation's rows of
// gapeaks-trace --matings. The search itself is the one of src/genetic; this
// only watches a SearchRun step, as gapeaks-trace does.
//
// As in Engine.cpp, what is handed out points into the instance's memory and
// stays valid until the next call of the same kind, and gp_out_size tells
// how many bytes of text, or how many numbers, the last one holds.

#include "Decimal.h"
#include "EngineExport.h"
#include "EngineState.h"
#include "JsonObject.h"
#include "Limits.h"
#include "MatingsCsv.h"
#include "SearchRun.h"
#include "ValueTexts.h"
#include "WindowCharts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace gapeaks;

// The run whose step was last shown, at the generation it made, so that the
// next generation costs one step and not the whole run again.
std::optional<SearchRun> viewed;
std::vector<std::int32_t> packed; // the last view, packed for the page
std::string matingsCsv;           // the last view's rows of gapeaks-trace --matings
std::string text;                 // the text being made

// The rows of the population in rank order, best first: for each rank
// position its row number and the value its genes encode.
void PackRanking(const GeneticSearch& search)
{
    for (int position = 1; position <= search.Size(); ++position) {
        const ChromosomeNumber row = search.RankList()[position];
        packed.push_back(row);
        packed.push_back(search.Population()[row]);
    }
}

// The run at generation `generation` - 1, from the one viewed last when it is
// of the same seed and shape and not past it.
SearchRun& RunBefore(std::uint32_t seed, const SearchShape& shape, std::int32_t generation)
{
    if (!viewed || viewed->Seed() != seed || viewed->Search().Shape() != shape ||
        viewed->Generation() >= generation) {
        viewed.emplace(seed, shape);
    }
    while (viewed->Generation() < generation - 1) {
        viewed->Step();
    }
    return *viewed;
}

} // namespace

// The step of the search of that seed and shape that made generation
// `generation` (1 or more), packed as int32 numbers:
//   the ranking before the step: population-size pairs of row and value, best
//   first;
//   the ranking after it, the same way;
//   each mating in turn: the row it fills first, the rank positions a and b
//   of its parents, their rows and values, the cut j (all from 1), the first
//   child's and the second's value (-1 when it fills one row), then for each
//   of the `mutations` chances the coin drawn (0 or 1) and the gene it
//   flipped (0 when it did not fire).
// The rows of gapeaks-trace --matings for that generation are kept for
// gp_view_matings_csv.
GAPEAKS_EXPORT const std::int32_t* gp_view_generation(std::uint32_t seed, std::int32_t generation,
                                                      const std::int32_t* packedShape)
{
    const SearchShape shape = engine::ShapeAt(packedShape);
    SearchRun& run = RunBefore(seed, shape, generation);
    packed.clear();
    PackRanking(run.Search());

    // The chromosomes at the rank positions the parents are drawn from, as
    // the step reads them before it replaces the population.
    const GeneticSearch& search = run.Search();
    std::vector<std::int32_t> matings;
    matingsCsv.assign(MatingsHeader(shape));
    run.Step([&](const MatingRecord& mating) {
        AppendMatingRow(generation, mating, matingsCsv, shape);
        const ChromosomeNumber rowA = search.RankList()[mating.parentA];
        const ChromosomeNumber rowB = search.RankList()[mating.parentB];
        matings.insert(matings.end(),
                       {mating.row, mating.parentA, mating.parentB, rowA, search.Population()[rowA],
                        rowB, search.Population()[rowB], mating.cut, mating.first, mating.second});
        // A chance fires on its coin (SearchShape tells which), and then
        // draws the next gene flipped.
        int fired = 0;
        for (int c = 0; c < shape.mutations; ++c) {
            const int coin = mating.coins[c];
            const bool fires = coin == (c + 1) % 2;
            matings.push_back(coin);
            matings.push_back(fires ? mating.flips[fired++] : 0);
        }
    });
    PackRanking(run.Search());
    packed.insert(packed.end(), matings.begin(), matings.end());
    return engine::Hand(std::move(packed));
}

// The rows of gapeaks-trace --matings of the generation last viewed, its
// header first.
GAPEAKS_EXPORT const char* gp_view_matings_csv()
{
    return engine::Hand(matingsCsv);
}

// x and the fitness of each of the 256 values a chromosome encodes, as
// gapeaks-trace writes best_x and best_fitness, as JSON: { values: [{ x,
// fitness }] } of texts, value 0 first.
GAPEAKS_EXPORT const char* gp_view_value_texts()
{
    std::vector<JsonObject> values;
    values.reserve(ValueTexts().size());
    for (const ValueText& value : ValueTexts()) {
        values.push_back(JsonObject().Text("x", value.x).Text("fitness", value.fitness));
    }
    text = JsonObject().Objects("values", values).Close();
    return engine::Hand(std::move(text));
}

// How the page draws the population on the fitness curve, as the window's
// chart "Finish" does, as JSON: its colours, the half extents of its
// markers, and how far apart its axes' ticks stay at least.
GAPEAKS_EXPORT const char* gp_view_look()
{
    text = JsonObject()
               .Color("points", WindowCharts::PointsRgb)
               .Color("curve", WindowCharts::CurveRgb)
               .Object("pointer", JsonObject()
                                      .Integer("horizontal", WindowCharts::FinishPointer.horizontal)
                                      .Integer("vertical", WindowCharts::FinishPointer.vertical))
               .Number("minTickSpacingX", WindowCharts::MinTickSpacingX)
               .Number("minTickSpacingY", WindowCharts::MinTickSpacingY)
               .Close();
    return engine::Hand(std::move(text));
}

// A generation number as typed, `size` bytes in the input, read as the
// pages read theirs, from `min` to the trace page's limit, as JSON: its
// value, or the problem in the tools' words after the name "generation".
GAPEAKS_EXPORT const char* gp_read_generation(std::uint32_t size, std::int32_t min)
{
    const std::string_view typed = engine::Input(0, size);
    const auto low = static_cast<std::uint64_t>(min);
    const auto high = static_cast<std::uint64_t>(MaxPlottedGenerations);
    const auto value = ParseDecimal(typed, low, high);
    text = value ? JsonObject().Integer("value", static_cast<std::int64_t>(*value)).Close()
                 : JsonObject()
                       .Text("problem", "generation: " + NotDecimalMessage(typed, low, high))
                       .Close();
    return engine::Hand(std::move(text));
}
