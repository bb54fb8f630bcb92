#pragma once

#include "GeneticSearch.h"
#include "UInt128.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

// How a column's exact total of a generation is written in the census table.
enum class ColumnWriting {
    Count, // the total itself, a count of runs
    Mean,  // the total over the runs, exactly, rounded once; empty without runs
};

// One column of the census: what each run adds to it at each generation, how
// its totals are written, and how the tally file and the help name it. Every
// total is an exact unsigned integer of up to 128 bits, summed over the runs
// and over tallies in any order with the same result.
struct CensusColumn
{
    std::string name;     // in the table's header: "mean_best_fitness"
    std::string tallyKey; // in a tally, which holds the sum a mean is made of: "best_fitness_sum"
    // "" for the columns of every census, else the set of columns, named by
    // the option that adds them, that it belongs to.
    std::string_view set;
    ColumnWriting writing = ColumnWriting::Count;
    // The totals are whole numbers of the unit 2^-unitExponent.
    int unitExponent = 0;
    // What a run adds to the generation while its best chromosome is the
    // value, in the unit; `most` is the most it adds.
    std::array<UInt128, 256> ofBest{};
    UInt128 most = 1;
    // How a total smaller than that of the generation before reads, for a
    // column that no search with elites lets fall ("fewer runs at fitness
    // 1"); "" for one that may fall.
    std::string_view lessUnderElites;
    // In the help's list of columns: the label, "" for a column the entry
    // before already tells of, and what it says, its lines ending in "\n".
    std::string label;
    std::string_view help;
};

// Every column the census knows, in the order of its table: at_optimum,
// mean_best_fitness, then one count per peak, then the columns of each set.
std::span<const CensusColumn> CensusColumnTable();

// The columns of one census, in the table's order: those of every census and
// those of the sets its options ask for. The columns of every census come
// first, so that they have the same place in every census.
class CensusColumns
{
public:
    static constexpr std::size_t AtOptimum = 0;
    static constexpr std::size_t BestFitness = 1;
    static constexpr std::size_t FirstPeak = 2;

    // The columns of every census and of the sets named; none but those
    // known (a set no column is of names nothing more).
    explicit CensusColumns(std::span<const std::string_view> sets = {});

    // The columns whose tally keys are `keys`, in any order, when they are
    // those of a census: each known, none twice, and every column of each
    // set present with any of them. `order` then gives the place in the
    // columns of each key.
    static std::optional<CensusColumns> FromTallyKeys(std::span<const std::string_view> keys,
                                                      std::vector<std::size_t>& order);

    std::size_t Size() const { return columns_.size(); }
    const CensusColumn& operator[](std::size_t c) const { return *columns_[c]; }
    auto begin() const { return columns_.begin(); }
    auto end() const { return columns_.end(); }

    friend bool operator==(const CensusColumns&, const CensusColumns&) = default;

private:
    std::vector<const CensusColumn*> columns_;
};

} // namespace gapeaks
