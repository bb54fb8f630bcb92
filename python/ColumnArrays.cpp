/*
 * Turns a census's tallies and per-seed results into Python dicts of NumPy arrays, one array per
 * table column. The keys come from splitting the same header lines that the CSV functions supply,
 * and they are matched to the arrays by position alone. A change of column order in a header
 * therefore needs the same change here. Each builder sizes its arrays first, fills them row by row
 * and only then puts them in the dict. All of this creates Python objects, so the caller must hold
 * the interpreter's lock.
 */
#include "ColumnArrays.h"

#include "CensusCsv.h"
#include "CompareCsv.h"
#include "Fitness.h"
#include "ScoreUnits.h"
#include "ShapeText.h"

#include <charconv>
#include <limits>

namespace py = pybind11;

namespace gapeaks {

namespace {

// The array's memory is not initialised, so the caller has to write every one of its rows.
template <class T> py::array_t<T> Column(std::size_t size)
{
    return py::array_t<T>(static_cast<py::ssize_t>(size));
}

// The same value on every one of `size` rows.
py::object Repeated(std::size_t size, const py::object& value, const char* dtype)
{
    return py::module_::import("numpy").attr("full")(size, value, py::arg("dtype") = dtype);
}

// The double nearest to a decimal as the tools write it, whatever the
// locale Python has set.
double DecimalValue(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Splits at every comma with no notion of quoting, after dropping one trailing newline: "a,b\n"
// gives "a" and "b". An empty header still gives one empty name.
std::vector<std::string> HeaderNames(std::string_view header)
{
    if (header.ends_with('\n')) {
        header.remove_suffix(1);
    }
    std::vector<std::string> names;
    for (;;) {
        const std::size_t comma = header.find(',');
        names.emplace_back(header.substr(0, comma));
        if (comma == std::string_view::npos) {
            return names;
        }
        header.remove_prefix(comma + 1);
    }
}

py::dict CensusArrays(const CensusTally& tally)
{
    const CensusColumns& columns = tally.Columns();
    const std::vector<std::string> names = HeaderNames(CensusHeader(columns));
    // One row more than the generations, so 100 of them need 101 rows. ForEachRow has to visit
    // exactly that many: a missed row would stay uninitialised, and an extra one makes mutable_at
    // throw.
    const auto rows = static_cast<std::size_t>(tally.Generations()) + 1;
    auto generation = Column<std::int32_t>(rows);
    auto runs = Column<std::uint64_t>(rows);
    // The columns of the table: those the tally keeps for the picture alone
    // have none.
    std::vector<std::size_t> shown;
    // Keeps indices into the full column list, because row.totals is indexed by that list while
    // the output is packed. If only columns 0 and 2 of three are shown, totals[1] is filled from
    // row.totals[2].
    for (std::size_t c = 0; c < columns.Size(); ++c) {
        if (columns[c].shown) {
            shown.push_back(c);
        }
    }
    std::vector<py::array> totals;
    for (const std::size_t c : shown) {
        const CensusColumn* column = &columns[c];
        // The element type chosen here must agree with the casts in the switch below, which writes
        // through an untyped pointer.
        if (column->writing == ColumnWriting::Count) {
            totals.push_back(Column<std::uint64_t>(rows));
        } else {
            totals.push_back(Column<double>(rows));
        }
    }
    std::size_t r = 0;
    tally.ForEachRow([&](const CensusRow& row) {
        generation.mutable_at(r) = row.generation;
        runs.mutable_at(r) = row.runs;
        for (std::size_t t = 0; t < shown.size(); ++t) {
            const std::size_t c = shown[t];
            void* cell = totals[t].mutable_data(static_cast<py::ssize_t>(r));
            switch (columns[c].writing) {
            case ColumnWriting::Count:
                *static_cast<std::uint64_t*>(cell) = static_cast<std::uint64_t>(row.totals[c]);
                break;
            // A generation that no run reached has no mean and gets NaN. Otherwise the divisor is
            // runs times perRun: 200 runs at 50 per run divide the total by 10,000.
            case ColumnWriting::Mean:
                *static_cast<double*>(cell) =
                    row.runs == 0
                        ? std::numeric_limits<double>::quiet_NaN()
                        : ScoreUnits::ExactMean(row.totals[c], row.runs * columns[c].perRun,
                                                columns[c].unitExponent);
                break;
            }
        }
        ++r;
    });
    py::dict out;
    out[py::str(names[0])] = generation;
    out[py::str(names[1])] = runs;
    // The first two names belong to generation and runs, so the shown columns start at names[2].
    for (std::size_t c = 0; c < totals.size(); ++c) {
        out[py::str(names[c + 2])] = totals[c];
    }
    return out;
}

py::dict CompareArrays(const CompareTally& tally)
{
    const std::vector<std::string> names = HeaderNames(CompareHeader());
    const auto rows = static_cast<std::size_t>(tally.Generations()) + 1;
    auto generation = Column<std::int32_t>(rows);
    std::vector<py::array_t<std::uint64_t>> counts;
    for (std::size_t c = 1; c < names.size(); ++c) {
        counts.push_back(Column<std::uint64_t>(rows));
    }
    std::size_t r = 0;
    tally.ForEachRow([&](const CompareRow& row) {
        generation.mutable_at(r) = row.generation;
        // These must stand in the header's order after the generation, and the header must name
        // exactly five counts: the loop below runs over the header's names, while the assertion
        // checks this list alone.
        const std::uint64_t values[] = {row.runs, row.both, row.firstOnly, row.secondOnly,
                                        row.neither};
        static_assert(std::size(values) == 5);
        for (std::size_t c = 0; c < counts.size(); ++c) {
            counts[c].mutable_at(r) = values[c];
        }
        ++r;
    });
    py::dict out;
    out[py::str(names[0])] = generation;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        out[py::str(names[c + 1])] = counts[c];
    }
    return out;
}

// Entry i of `best` belongs to seed first + i, so first = 5 with three entries gives seeds 5, 6
// and 7. `optimum` goes into the dict without a copy and must already have one entry per run.
py::dict RunsArrays(std::uint32_t first, py::array_t<std::int32_t> optimum,
                    std::span<const std::uint8_t> best, std::int32_t generations,
                    const SearchShape& shape)
{
    const std::vector<std::string> names = HeaderNames(RunsHeader());
    const std::size_t rows = best.size();
    auto seed = Column<std::uint32_t>(rows);
    auto bestX = Column<double>(rows);
    auto bestFitness = Column<double>(rows);
    {
        auto seeds = seed.mutable_unchecked<1>();
        auto xs = bestX.mutable_unchecked<1>();
        auto fitnesses = bestFitness.mutable_unchecked<1>();
        // The fitness table is fetched once and then indexed by each run's chromosome, which saves
        // computing a fitness per row.
        const auto grid = GridFitness();
        for (std::size_t i = 0; i < rows; ++i) {
            const auto at = static_cast<py::ssize_t>(i);
            seeds(at) = first + static_cast<std::uint32_t>(i);
            xs(at) = GridX(best[i]);
            fitnesses(at) = grid[best[i]];
        }
    }
    py::dict out;
    std::size_t n = 0;
    for (const py::object& column :
         {py::object(seed), py::object(optimum), py::object(bestX), py::object(bestFitness),
          Repeated(rows, py::int_(generations), "int32")}) {
        out[py::str(names[n++])] = column;
    }
    // n carries on from the five columns above, so the first setting takes names[5]. ShapeSettings
    // must list the settings in the header's order.
    for (const ShapeSetting& setting : ShapeSettings()) {
        const int packed = setting.Get(shape);
        py::object column;
        if (setting.kind == SettingKind::Choice) {
            // As wide as its name: NumPy's "str" alone holds one character.
            const std::string name = SettingValueText(setting, packed);
            column = Repeated(rows, py::str(name), ("<U" + std::to_string(name.size())).c_str());
        } else if (setting.kind == SettingKind::Decimal) {
            // The decimal the file writes, as the double nearest to it; NaN
            // for a setting with no value, which the file writes as "none".
            const double value = packed == ShapeSetting::Unset
                                     ? std::numeric_limits<double>::quiet_NaN()
                                     : DecimalValue(SettingValueText(setting, packed));
            column = Repeated(rows, py::float_(value), "float64");
        } else {
            column = Repeated(rows, py::int_(packed), "int32");
        }
        out[py::str(names[n++])] = column;
    }
    return out;
}

} // namespace gapeaks
