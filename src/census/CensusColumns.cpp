/*
 * Describes the columns a census reports as tables over the 256 values a run's best can take, so
 * that adding a run is a lookup by its best value, and picks the columns one census carries. The
 * columns that are the same for every census are built once and shared by address. Those that
 * depend on the number of rows or on the targets are built for each CensusColumns, which keeps
 * them alive beside its pointers. FromTallyKeys goes the other way, from stored keys back to the
 * columns, and accepts only a full set of them.
 */
#include "CensusColumns.h"

#include "CensusTargets.h"
#include "Diversity.h"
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
        // The comparison with 1.0 is exact, the same test by which CensusBatch marks the optimum
        // values.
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
        // Fitness is held in whole units, so sums over runs stay exact and only the final mean is
        // rounded.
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
            // PeakOf gives one index for each value, so a run adds 1 to no more than one of the
            // peak columns.
            peak.ofBest[v] =
                static_cast<std::size_t>(PeakOf(static_cast<Chromosome>(v))) == p ? 1 : 0;
        }
        // One help entry stands for the whole range of peaks, so only the first peak column has a
        // label and help.
        if (p == 0) {
            peak.label = peak.name + " ... " + Peaks.back().name;
            peak.help = "runs whose best chromosome's x lies in [0, 0.2),\n"
                        "[0.2, 0.4), [0.4, 0.6), [0.6, 0.8) or [0.8, 1): on the\n"
                        "peak at 0.1, 0.3, 0.5, 0.7 or 0.9\n";
        }
        table.push_back(peak);
    }
    // The most a run can add while its best is below fitness 1: 0 for at_optimum, and for the
    // fitness column the units of the best value short of 1. It needs atOptimum's table, so it
    // comes after all columns are filled.
    for (CensusColumn& column : table) {
        column.mostOffOptimum = 0;
        for (std::size_t v = 0; v < 256; ++v) {
            if (atOptimum.ofBest[v] == 0) {
                column.mostOffOptimum = std::max(column.mostOffOptimum, column.ofBest[v]);
            }
        }
    }
    return table;
}

} // namespace

std::span<const CensusColumn> CensusColumnTable()
{
    // Built on the first call and never changed, so the addresses that CensusColumns objects keep
    // stay valid, and one column has the same address in each of them.
    static const std::vector<CensusColumn> table = MakeTable();
    return table;
}

CensusColumn ReachedColumn(double target)
{
    CensusColumn reached;
    reached.name = "reached_" + TargetText(target);
    reached.tallyKey = reached.name;
    reached.set = TargetsSet;
    for (std::size_t v = 0; v < 256; ++v) {
        // A value that scores exactly the target counts as reaching it.
        reached.ofBest[v] = GridFitness()[v] >= target ? 1 : 0;
    }
    // Without an elite a run's best can get worse again; going by the best so far, a run that has
    // reached the target stays counted.
    reached.ofBestSoFar = true;
    reached.lessUnderElites = "fewer runs that reached a target";
    return reached;
}

std::vector<CensusColumn> DiversityColumns(int rows)
{
    struct Measure
    {
        const char* name;
        const char* key;
        // The most one run can add at one generation. Seven rows split by a gene into 3 and 4 give
        // 12 differing pairs, which is 49 / 4 rounded down.
        std::uint64_t most;
        // What each run counts for in the mean's divisor: 1, or the number of row pairs for the
        // distance.
        std::uint64_t perRun;
        const char* help;
    };
    const auto n = static_cast<std::uint64_t>(rows);
    const std::uint64_t pairs = static_cast<std::uint64_t>(RowPairs(rows));
    // A gene set in c of the rows parts c (n - c) pairs, at most n^2 / 4.
    const Measure measures[] = {
        {"mean_distinct", "distinct_sum", std::min<std::uint64_t>(n, 256), 1,
         "the different values among a run's rows, averaged over\n"
         "the runs, exactly, then rounded once\n"},
        {"mean_distance", "distance_sum", GeneCount * (n / 2) * (n - n / 2), pairs,
         "the genes in which two rows differ, averaged over the\n"
         "pairs of rows and the runs, exactly, then rounded once\n"},
        {"mean_best_copies", "best_copies_sum", n, 1,
         "the rows that hold a run's best value, averaged over the\n"
         "runs, exactly, then rounded once\n"},
    };
    std::vector<CensusColumn> columns;
    // The three measures over all runs come first, then the same three under keys ending in
    // _below_1, which are tallied but not shown.
    for (const bool belowOne : {false, true}) {
        for (std::size_t m = 0; m < std::size(measures); ++m) {
            CensusColumn column;
            column.name = measures[m].name;
            column.tallyKey = std::string(measures[m].key) + (belowOne ? "_below_1" : "");
            column.set = DiversitySet;
            column.writing = ColumnWriting::Mean;
            // The place of this column's sum among the DiversitySums of a generation, so the order
            // of `measures` is bound to the order of those sums.
            column.diversity = static_cast<int>(m + (belowOne ? DiversitySums::BelowOne : 0));
            column.perRun = measures[m].perRun;
            column.most = measures[m].most;
            column.mostOffOptimum = measures[m].most;
            column.shown = !belowOne;
            if (!belowOne) {
                column.label = column.name;
                column.help = measures[m].help;
            }
            columns.push_back(std::move(column));
        }
    }
    return columns;
}

// The order is fixed: table columns, then diversity, then targets as given. A table column without
// a set belongs to every census, and diversityRows of 0 leaves the diversity columns out.
CensusColumns::CensusColumns(std::span<const std::string_view> sets,
                             std::span<const double> targets, int diversityRows)
    : targets_(targets.begin(), targets.end()), diversityRows_(diversityRows)
{
    for (const CensusColumn& column : CensusColumnTable()) {
        if (column.set.empty() || std::find(sets.begin(), sets.end(), column.set) != sets.end()) {
            columns_.push_back(&column);
        }
    }
    if (diversityRows_ > 0) {
        auto diversity =
            std::make_shared<std::vector<CensusColumn>>(DiversityColumns(diversityRows_));
        for (const CensusColumn& column : *diversity) {
            columns_.push_back(&column);
        }
        // Moving the shared pointer leaves the vector where it is, so the addresses just stored
        // still hold.
        diversity_ = std::move(diversity);
    }
    if (!targets_.empty()) {
        auto reached = std::make_shared<std::vector<CensusColumn>>();
        for (const double target : targets_) {
            reached->push_back(ReachedColumn(target));
        }
        // Addresses are taken only once the vector is full, since push_back may move its elements.
        for (const CensusColumn& column : *reached) {
            columns_.push_back(&column);
        }
        reached_ = std::move(reached);
    }
}

bool operator==(const CensusColumns& a, const CensusColumns& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CensusColumn* x, const CensusColumn* y) {
                          // Columns built for one census have addresses of their own, so two equal
                          // censuses match there by key. Order and number count as well.
                          return x == y || x->tallyKey == y->tallyKey;
                      });
}

// On success order[i] is the place among the returned columns of the i-th key, so the keys may
// come in any order. An unknown, repeated or left-out key gives nullopt, and `order` may by then
// have been overwritten.
std::optional<CensusColumns> CensusColumns::FromTallyKeys(std::span<const std::string_view> keys,
                                                          std::vector<std::size_t>& order, int rows)
{
    // The sets of the columns named, then the columns of a census of them,
    // which must be just those named.
    std::vector<std::string_view> sets;
    std::vector<double> targets;
    bool diversity = false;
    const std::vector<CensusColumn> diversityColumns = DiversityColumns(rows);
    for (const std::string_view key : keys) {
        if (std::any_of(diversityColumns.begin(), diversityColumns.end(),
                        [&](const CensusColumn& column) { return column.tallyKey == key; })) {
            // One diversity key brings in all six columns, so the count below fails unless the
            // other five are named too.
            diversity = true;
            continue;
        }
        // A target's column is named by the target's shortest form only, so
        // that one target has one name.
        constexpr std::string_view Reached = "reached_";
        if (key.starts_with(Reached)) {
            const auto target = ReadTarget(key.substr(Reached.size()));
            if (!target || TargetText(*target) != key.substr(Reached.size()) ||
                std::find(targets.begin(), targets.end(), *target) != targets.end()) {
                return std::nullopt;
            }
            targets.push_back(*target);
            continue;
        }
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
    // Sorting makes the columns independent of the order of the keys: targets 0.9 and 0.5 give the
    // columns for 0.5, then 0.9, and `order` keeps the link to the keys.
    std::sort(targets.begin(), targets.end());
    CensusColumns columns(sets, targets, diversity ? rows : 0);
    if (columns.Size() != keys.size()) {
        return std::nullopt;
    }
    order.clear();
    for (const std::string_view key : keys) {
        // The search finds a column every time, because each key that passed the loop above
        // brought its own column in.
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
