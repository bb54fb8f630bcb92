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
#include "Genealogy.h"
#include "JsonObject.h"
#include "Limits.h"
#include "MatingsCsv.h"
#include "QuoteArgument.h"
#include "SearchRules.h"
#include "SearchRun.h"
#include "ValueTexts.h"
#include "WindowCharts.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace gapeaks;

// The run whose step was last shown, at the generation it made, so that the
// next generation costs one step and not the whole run again.
std::optional<SearchRun> viewed;
std::string matingsCsv; // the last view's rows of gapeaks-trace --matings
std::string text;       // the text being made

// The population in rank order, best first: for each rank position its row
// number and the value its genes encode.
std::vector<JsonObject> RankedRows(const GeneticSearch& search)
{
    std::vector<JsonObject> rows;
    for (int position = 1; position <= search.Size(); ++position) {
        const ChromosomeNumber row = search.RankList()[position];
        rows.push_back(JsonObject().Integer("row", row).Integer("value", search.Population()[row]));
    }
    return rows;
}

// The wheel of ranking and roulette over the parent pool, the same for every
// mating of the step: each position's weight and the running sums, the
// search's own weights for the ranking before the step.
JsonObject Wheel(const GeneticSearch& search, const SearchShape& shape)
{
    std::vector<int> weights;
    std::vector<int> sums;
    int total = 0;
    for (int position = 1; position <= shape.parents; ++position) {
        const ChromosomeNumber row = search.RankList()[position];
        const int weight = shape.selection == Selection::Ranking
                               ? shape.parents + 1 - position
                               : static_cast<int>(RouletteWeights.weight[search.Population()[row]]);
        total += weight;
        weights.push_back(weight);
        sums.push_back(total);
    }
    return JsonObject().Integers("weights", weights).Integers("sums", sums).Integer("total", total);
}

// A parent drawn at a rank position, with its row and value.
JsonObject Parent(const GeneticSearch& search, int position)
{
    const ChromosomeNumber row = search.RankList()[position];
    return JsonObject().Integer("row", row).Integer("value", search.Population()[row]);
}

// The first `count` of a record's numbers.
std::span<const int> First(const int* values, int count)
{
    return {values, static_cast<std::size_t>(count)};
}

// A draw of the wheel, or null when it was an empty wheel's uniform draw.
JsonObject& WheelDraw(JsonObject& object, std::string_view name, int draw)
{
    return draw >= 0 ? object.Integer(name, draw) : object.Null(name);
}

// One mating as the search recorded it, with its parents as they stood
// before the step.
JsonObject Mating(const GeneticSearch& search, const SearchShape& shape, const MatingRecord& mating)
{
    JsonObject object;
    object.Integer("row", mating.row)
        .Integer("a", mating.parentA)
        .Integer("b", mating.parentB)
        .Object("parentA", Parent(search, mating.parentA))
        .Object("parentB", Parent(search, mating.parentB));
    if (shape.selection == Selection::Tournament) {
        object.Integers("entrantsA", First(mating.entrantsA, mating.entrantCount))
            .Integers("entrantsB", First(mating.entrantsB, mating.entrantCount));
    }
    if (shape.selection == Selection::Ranking || shape.selection == Selection::Roulette) {
        WheelDraw(object, "wheelA", mating.wheelA);
        WheelDraw(object, "wheelB", mating.wheelB);
    }
    const int cuts[] = {mating.cut, mating.secondCut};
    object.Integers("cuts", First(cuts, mating.cutCount)).Integer("fromB", mating.fromB);
    object.Integer("first", mating.first);
    if (mating.second >= 0) {
        object.Integer("second", mating.second);
    } else {
        object.Null("second");
    }
    if (shape.HasRate()) {
        object.Integers("flips", First(mating.flips, mating.flipCount))
            .Integers("secondFlips", First(mating.secondFlips, mating.secondFlipCount));
    } else {
        // A chance fires on its coin (SearchShape tells which), and then
        // draws the next gene flipped.
        std::vector<JsonObject> chances;
        int fired = 0;
        for (int c = 0; c < shape.mutations; ++c) {
            const int coin = mating.coins[c];
            JsonObject chance;
            chance.Integer("coin", coin);
            if (coin == (c + 1) % 2) {
                chance.Integer("gene", mating.flips[fired++]);
            } else {
                chance.Null("gene");
            }
            chances.push_back(chance);
        }
        object.Objects("chances", chances);
    }
    return object;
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
// `generation` (1 or more), as JSON:
//   before and after: the ranking before and after the step, best first, as
//   [{ row, value }];
//   wheel, for ranking and roulette only: the pool's weights and running
//   sums, position 1 first, and their total W;
//   matings: each in turn as the search recorded it: the row it fills first,
//   the rank positions a and b of its parents (from 1) and parentA and
//   parentB as { row, value }; entrantsA and entrantsB, a tournament's
//   entrants in the order drawn; wheelA and wheelB, the wheel's draws r (null
//   when W = 0 and the position was drawn uniformly); cuts, the crossover's
//   draws (j, j and k, the mask m, or none); fromB, the genes the first child
//   takes from b as bits, gene 1 the lowest; the first child's and the
//   second's value (second null when it fills one row); then, with a rate,
//   flips and secondFlips, the genes flipped on each child, and without one,
//   chances, each chance's { coin, gene } (gene null when it did not fire).
// The rows of gapeaks-trace --matings for that generation are kept for
// gp_view_matings_csv.
GAPEAKS_EXPORT const char* gp_view_generation(std::uint32_t seed, std::int32_t generation,
                                              const std::int32_t* packedShape)
{
    const SearchShape shape = engine::ShapeAt(packedShape);
    SearchRun& run = RunBefore(seed, shape, generation);

    // The chromosomes at the rank positions the parents are drawn from, as
    // the step reads them before it replaces the population.
    const GeneticSearch& search = run.Search();
    JsonObject view;
    view.Objects("before", RankedRows(search));
    const bool wheel =
        shape.selection == Selection::Ranking || shape.selection == Selection::Roulette;
    const JsonObject wheelObject = wheel ? Wheel(search, shape) : JsonObject();
    std::vector<JsonObject> matings;
    matingsCsv.assign(MatingsHeader(shape));
    run.Step([&](const MatingRecord& mating) {
        AppendMatingRow(generation, mating, matingsCsv, shape);
        matings.push_back(Mating(search, shape, mating));
    });
    view.Objects("after", RankedRows(run.Search()));
    if (wheel) {
        view.Object("wheel", wheelObject);
    }
    text = view.Objects("matings", matings).Close();
    return engine::Hand(std::move(text));
}

// How far back the generation page follows the family of a generation's best.
constexpr std::int32_t AncestryDepth = 12;

// Where the best of generation `generation` (0 or more) of the run of that
// seed and shape came from, as JSON: { generation, depth, generations }, the
// generations from `generation` back `depth` of them or to generation 0,
// each { generation, rows }, the rows of its ancestors (the best alone in
// the first) at most once each however many descendants they have, by rank
// position: { position, row, value, genes }, genes the best's genes it
// holds as bits (Genealogy::BestGenes), and how it was made: kind "drawn" in
// generation 0; "elite", carried over from the rank position `from` of the
// generation before; or "bred", by mating `mating` (from 1, in the order
// made) as its first or second child (`child` 1 or 2), from the parents at
// rank positions a and b of the generation before, taking the genes
// genesA from a and genesB from b (as bits), with the crossover's draws
// cuts and the genes its own flips changed, in the order drawn, as flips.
// It comes from the same mating records as gp_view_generation and
// gapeaks-trace --genealogy.
GAPEAKS_EXPORT const char* gp_view_ancestry(std::uint32_t seed, std::int32_t generation,
                                            const std::int32_t* packedShape)
{
    const SearchShape shape = engine::ShapeAt(packedShape);
    SearchRun run(seed, shape);
    // One generation before the oldest shown, so that its rows' making is known.
    const std::int32_t start = std::max(0, generation - AncestryDepth - 1);
    while (run.Generation() < start) {
        run.Step();
    }
    Genealogy family(run.Search());
    while (run.Generation() < generation) {
        family.Step(run);
    }
    const std::int32_t depth = std::min(AncestryDepth, generation);
    const std::vector<std::vector<int>> ancestry = family.Ancestry(depth);
    const std::vector<std::vector<std::uint8_t>> genes = family.BestGenes(depth);
    std::vector<JsonObject> generations;
    for (std::size_t back = 0; back < ancestry.size(); ++back) {
        const auto g = generation - static_cast<std::int32_t>(back);
        std::vector<JsonObject> rows;
        for (const int position : ancestry[back]) {
            const FamilyRow& row = family.At(g, position);
            JsonObject node;
            node.Integer("position", position)
                .Integer("row", row.row)
                .Integer("value", row.value)
                .Integer("genes", genes[back][static_cast<std::size_t>(position)]);
            if (g == 0) {
                node.Text("kind", "drawn");
            } else if (row.elite) {
                node.Text("kind", "elite").Integer("from", row.parentA);
            } else {
                const MatingRecord& mating = family.MatingOf(g, position);
                const int cuts[] = {mating.cut, mating.secondCut};
                node.Text("kind", "bred")
                    .Integer("mating", row.mating + 1)
                    .Integer("child", row.second ? 2 : 1)
                    .Integer("a", row.parentA)
                    .Integer("b", row.parentB)
                    .Integer("genesA", family.GenesFromA(g, position))
                    .Integer("genesB", family.GenesFromB(g, position))
                    .Integers("cuts", First(cuts, mating.cutCount))
                    .Integers("flips", row.second
                                           ? First(mating.secondFlips, mating.secondFlipCount)
                                           : First(mating.flips, mating.flipCount));
            }
            rows.push_back(node);
        }
        generations.push_back(JsonObject().Integer("generation", g).Objects("rows", rows));
    }
    text = JsonObject()
               .Integer("generation", generation)
               .Integer("depth", AncestryDepth)
               .Objects("generations", generations)
               .Close();
    return engine::Hand(std::move(text));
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
    // The problem also as a message for the page to say in its language.
    const std::string quoted = QuoteArgument(typed);
    const std::string lowText = std::to_string(low);
    const std::string highText = std::to_string(high);
    text = value
               ? JsonObject().Integer("value", static_cast<std::int64_t>(*value)).Close()
               : JsonObject()
                     .Text("problem", "generation: " + NotDecimalMessage(typed, low, high))
                     .Object("message",
                             JsonObject()
                                 .Text("id", "not-decimal")
                                 .Texts("args", std::vector<std::string_view>{"generation", quoted,
                                                                              lowText, highText}))
                     .Close();
    return engine::Hand(std::move(text));
}
