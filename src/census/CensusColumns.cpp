#include "CensusColumns.h"

#include "Fitness.h"
#include "Peaks.h"
#include "ScoreUnits.h"

#include <algorithm>

namespace gapeaks {

namespace {

std::vector<CensusColumn> MakeTable()
{
    std::vector<CensusColumn> table;
    const ScoreUnits& units = ScoreUnits::Get();

    CensusColumn atOptimum;
    atOptimum.name = "at_optimum";
    atOptimum.tallyKey = "at_optimum";
    for (std::size_t v = 0; v < 256; ++v) {
        atOptimum.ofBest[v] = GridFitness()[v] == 1.0 ? 1 : 0;
    }
    atOptimum.lessUnderElites = "fewer runs at fitness 1";
    atOptimum.label = "at_optimum";
    atOptimum.help = "runs whose best fitness is exactly 1\n";
    table.push_back(atOptimum);

    CensusColumn fitness;
    fitness.name = "mean_best_fitness";
    fitness.tallyKey = "best_fitness_sum";
    fitness.writing = ColumnWriting::Mean;
    fitness.unitExponent = units.Exponent();
    for (std::size_t v = 0; v < 256; ++v) {
        fitness.ofBest[v] = units.Of(static_cast<Chromosome>(v));
        fitness.most = std::max(fitness.most, fitness.ofBest[v]);
    }
    fitness.lessUnderElites = "a smaller sum of the best fitness";
    fitness.label = "mean_best_fitness";
    fitness.help = "the best fitness averaged over the runs, exactly, then\n"
                   "rounded once\n";
    table.push_back(fitness);

    for (std::size_t p = 0; p < Peaks.size(); ++p) {
        CensusColumn peak;
        peak.name = PeakName("peak_", p);
        peak.tallyKey = peak.name;
        for (std::size_t v = 0; v < 256; ++v) {
            peak.ofBest[v] =
                static_cast<std::size_t>(PeakOf(static_cast<Chromosome>(v))) == p ? 1 : 0;
        }
        if (p == 0) {
            peak.label = peak.name + " ... " + Peaks.back().name;
            peak.help = "runs whose best chromosome's x lies in [0, 0.2),\n"
                        "[0.2, 0.4), [0.4, 0.6), [0.6, 0.8) or [0.8, 1): on the\n"
                        "peak at 0.1, 0.3, 0.5, 0.7 or 0.9\n";
        }
        table.push_back(peak);
    }
    return table;
}

} // namespace

std::span<const CensusColumn> CensusColumnTable()
{
    static const std::vector<CensusColumn> table = MakeTable();
    return table;
}

CensusColumns::CensusColumns(std::span<const std::string_view> sets)
{
    for (const CensusColumn& column : CensusColumnTable()) {
        if (column.set.empty() || std::find(sets.begin(), sets.end(), column.set) != sets.end()) {
            columns_.push_back(&column);
        }
    }
}

std::optional<CensusColumns> CensusColumns::FromTallyKeys(std::span<const std::string_view> keys,
                                                          std::vector<std::size_t>& order)
{
    // The sets of the columns named, then the columns of a census of them,
    // which must be just those named.
    std::vector<std::string_view> sets;
    for (const std::string_view key : keys) {
        const auto table = CensusColumnTable();
        const auto known =
            std::find_if(table.begin(), table.end(),
                         [&](const CensusColumn& column) { return column.tallyKey == key; });
        if (known == table.end()) {
            return std::nullopt;
        }
        if (!known->set.empty() && std::find(sets.begin(), sets.end(), known->set) == sets.end()) {
            sets.push_back(known->set);
        }
    }
    CensusColumns columns(sets);
    if (columns.Size() != keys.size()) {
        return std::nullopt;
    }
    order.clear();
    for (const std::string_view key : keys) {
        const auto at =
            std::find_if(columns.columns_.begin(), columns.columns_.end(),
                         [&](const CensusColumn* column) { return column->tallyKey == key; });
        const auto place = static_cast<std::size_t>(at - columns.columns_.begin());
        // A key twice leaves another column out, which the count shows.
        if (std::find(order.begin(), order.end(), place) != order.end()) {
            return std::nullopt;
        }
        order.push_back(place);
    }
    return columns;
}

} // namespace gapeaks
