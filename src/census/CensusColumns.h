#pragma once

#include "DiversitySums.h"
#include "GeneticSearch.h"
#include "SearchShape.h"
#include "UInt128.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The most it adds while the best is not at fitness 1: with the runs at
    // fitness 1, what bounds a total of runs that are not all there.
    UInt128 mostOffOptimum = 1;
    // True when the value is rather the fittest the run's best has been up
    // to the generation: a count of the runs that have reached a target at
    // some generation so far, which the search without an elite can lose
    // again.
    bool ofBestSoFar = false;
    // For a column of the population's diversity, which of a generation's
    // sums it totals (DiversitySums); -1 for a column of the best.
    int diversity = -1;
    // A mean is the total divided by the runs times this: by the pairs of
    // rows too, for the mean distance of a pair.
    std::uint64_t perRun = 1;
    // False for a column that only the tally keeps, for the picture.
    bool shown = true;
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

// The set of the columns of fixed targets, after the option that adds them.
inline constexpr std::string_view TargetsSet = "--targets";

// The column of one fixed target v from 0 to 1, "reached_<v>" with v in its
// shortest form: the runs whose best fitness has been at least v at some
// generation up to this one.
CensusColumn ReachedColumn(double target);

// The set of the columns of the population's diversity, after the option
// that adds them.
inline constexpr std::string_view DiversitySet = "--diversity";

// The columns of the diversity of populations of `rows` rows: the mean over
// the runs of the distinct values, of the distance of a pair of rows and of
// the copies of the best, then, kept in the tally only, the same sums over
// the runs whose best is not at fitness 1.
std::vector<CensusColumn> DiversityColumns(int rows);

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
    // known (a set no column is of names nothing more). Then, for
    // `diversityRows` above 0, the diversity of populations of that many
    // rows. Then one column per target, in the order given, which must be
    // ascending without repeats.
    explicit CensusColumns(std::span<const std::string_view> sets = {},
                           std::span<const double> targets = {}, int diversityRows = 0);

    // The columns whose tally keys are `keys`, in any order, when they are
    // those of a census: each known, none twice, and every column of each
    // set present with any of them; a target's key in its shortest form.
    // `order` then gives the place in the columns of each key. Diversity's
    // columns are those of populations of `rows` rows.
    static std::optional<CensusColumns> FromTallyKeys(std::span<const std::string_view> keys,
                                                      std::vector<std::size_t>& order,
                                                      int rows = PopulationSize);

    std::size_t Size() const { return columns_.size(); }
    const CensusColumn& operator[](std::size_t c) const { return *columns_[c]; }
    auto begin() const { return columns_.begin(); }
    auto end() const { return columns_.end(); }
    // The fixed targets, ascending, one column each at the end.
    std::span<const double> Targets() const { return targets_; }
    std::size_t FirstTarget() const { return columns_.size() - targets_.size(); }
    // Whether the population's diversity is counted, and of how many rows.
    bool HasDiversity() const { return diversityRows_ > 0; }
    int DiversityRows() const { return diversityRows_; }

    // The same columns in the same order, named alike.
    friend bool operator==(const CensusColumns& a, const CensusColumns& b);

private:
    std::vector<const CensusColumn*> columns_;
    // The columns of the targets, made for them, shared by the copies.
    std::vector<double> targets_;
    std::shared_ptr<const std::vector<CensusColumn>> reached_;
    int diversityRows_ = 0;
    std::shared_ptr<const std::vector<CensusColumn>> diversity_;
};

} // namespace gapeaks
