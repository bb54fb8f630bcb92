// The Python module `gapeaks`: the search's trace and census, the paired
// comparison and the merge of tallies, as dicts of NumPy arrays named as the
// tools' CSV columns.

#include "Census.h"
#include "CensusCsv.h"
#include "CensusWait.h"
#include "ColumnArrays.h"
#include "CompareTally.h"
#include "Diversity.h"
#include "GapeaksVersion.h"
#include "Limits.h"
#include "PythonArguments.h"
#include "QuoteArgument.h"
#include "SearchRun.h"
#include "TallyFile.h"
#include "TallyMerge.h"
#include "TraceCsv.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace py = pybind11;
using namespace gapeaks;

namespace {

// A long trace lets go of the interpreter's lock for this many generations
// at a time, then asks for signals, so that Ctrl-C ends it too.
constexpr std::int32_t TraceSlice = 1 << 16;

// Arguments are checked first, then the arrays are made at full size, filled through raw pointers
// and named last, so a bad argument raises before memory is taken for a single row.
py::dict Trace(const py::object& seedValue, const py::object& generationsValue, bool population,
               bool diversity, const py::kwargs& settings)
{
    const auto seed = static_cast<std::uint32_t>(ReadWhole("seed", seedValue, 0, MaxSeed));
    const auto generations = static_cast<std::int32_t>(
        ReadWhole("generations", generationsValue, 0, MaxTraceGenerations));
    const SearchShape shape = ReadShape("trace", settings);

    const auto rows = static_cast<py::ssize_t>(generations) + 1;
    py::array_t<std::int32_t> generation(rows);
    py::array_t<double> bestX(rows);
    py::array_t<double> bestFitness(rows);
    py::array_t<double> meanFitness(rows);
    const py::ssize_t diversityRows = diversity ? rows : 0;
    py::array_t<std::int32_t> distinct(diversityRows);
    py::array_t<double> meanDistance(diversityRows);
    py::array_t<std::int32_t> bestCopies(diversityRows);
    const auto n = static_cast<py::ssize_t>(shape.populationSize);
    py::array_t<std::uint8_t> rowsOf(population ? std::vector<py::ssize_t>{rows, n}
                                                : std::vector<py::ssize_t>{0, n});
    // The pointers are taken while the interpreter's lock is held, since mutable_data() looks at
    // the Python object and can throw. The loop below then writes its rows without a Python call.
    std::int32_t* generationAt = generation.mutable_data();
    double* xAt = bestX.mutable_data();
    double* bestAt = bestFitness.mutable_data();
    double* meanAt = meanFitness.mutable_data();
    std::uint8_t* populationAt = rowsOf.mutable_data();
    std::int32_t* distinctAt = distinct.mutable_data();
    double* distanceAt = meanDistance.mutable_data();
    std::int32_t* copiesAt = bestCopies.mutable_data();

    SearchRun run(seed, shape);
    for (std::int32_t from = 0;;) {
        // Both ends belong to the slice. For 100000 generations the first is 0 to 65536; then from
        // is 65537, the 34463 left are fewer than TraceSlice, and to becomes 100000.
        const std::int32_t to = generations - from > TraceSlice ? from + TraceSlice : generations;
        {
            // This block must not touch a Python object, as it runs without the lock. Its end
            // takes the lock back, also when something in it throws.
            const py::gil_scoped_release unlocked;
            for (std::int32_t step = from; step <= to; ++step) {
                const GenerationRecord record = run.Record();
                const auto at = static_cast<std::size_t>(step);
                generationAt[at] = record.generation;
                xAt[at] = record.bestX;
                bestAt[at] = record.bestFitness;
                meanAt[at] = record.meanFitness;
                if (diversity) {
                    const Diversity counts = DiversityOf(run.Search());
                    distinctAt[at] = counts.distinct;
                    distanceAt[at] = MeanDistance(counts, shape.populationSize);
                    copiesAt[at] = counts.bestCopies;
                }
                if (population) {
                    const auto chromosomes = run.Search().PopulationRows();
                    std::copy(chromosomes.begin(), chromosomes.end(),
                              populationAt + at * static_cast<std::size_t>(n));
                }
                // The row is written before the step, so row 0 shows the starting population. No
                // step follows the last row, whose successor nobody would see.
                if (step < generations) {
                    run.Step();
                }
            }
        }
        if (to == generations) {
            break;
        }
        // A Ctrl-C only leaves a mark until the interpreter looks for it. This call needs the
        // lock, runs the pending handlers and returns nonzero with the exception already set,
        // which error_already_set then carries out.
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
        from = to + 1;
    }

    // Arrays are matched to names by position, so the order below must stay that of TraceHeader.
    // The population is taken from the back because its index moves when the diversity columns
    // come before it.
    const std::vector<std::string> names = HeaderNames(TraceHeader(population, diversity));
    py::dict out;
    out[py::str(names[0])] = generation;
    out[py::str(names[1])] = bestX;
    out[py::str(names[2])] = bestFitness;
    out[py::str(names[3])] = meanFitness;
    if (diversity) {
        out[py::str(names[4])] = distinct;
        out[py::str(names[5])] = meanDistance;
        out[py::str(names[6])] = bestCopies;
    }
    if (population) {
        out[py::str(names.back())] = rowsOf;
    }
    return out;
}

// The tally is returned as a table per generation; with runs=True the sink collects a row per seed
// during the census, and those rows are returned instead.
py::dict RunSeeds(const py::object& seedsValue, const py::object& generationsValue,
                  const py::object& threadsValue, bool runs, const py::object& targetsValue,
                  bool progress, bool diversity, const py::kwargs& settings)
{
    const SeedRange seeds = ReadSeeds(seedsValue);
    const auto generations = static_cast<std::int32_t>(
        ReadWhole("generations", generationsValue, 0, MaxCensusGenerations));
    // None becomes 0, which leaves the number to CensusThreads. A 0 from the caller is refused,
    // since the least accepted is 1.
    const unsigned threads =
        threadsValue.is_none()
            ? 0
            : static_cast<unsigned>(ReadWhole("threads", threadsValue, 1, MaxCensusThreads));
    CensusPlan plan{seeds.first, seeds.last, generations, CensusThreads(threads)};
    plan.shape = ReadShape("census", settings);
    plan.columns =
        CensusColumns({}, ReadTargetList(targetsValue), diversity ? plan.shape.populationSize : 0);

    // Each batch's runs go straight into their rows, on the worker threads:
    // batches hold seeds of their own, so no two write the same row.
    const std::uint64_t count = std::uint64_t{seeds.last} - seeds.first + 1;
    // Both ends count: seeds 5 to 9 give 9 - 5 + 1 = 5 rows. The sum is made in 64 bits because
    // 2^32 seeds would wrap to 0 in 32.
    py::array_t<std::int32_t> optimum(runs ? static_cast<py::ssize_t>(count) : 0);
    std::vector<std::uint8_t> best(runs ? count : 0);
    RunsSink sink;
    if (runs) {
        // The lambda keeps raw pointers into optimum and best, so neither may be resized or
        // destroyed before Run() returns. Taking them here also spares the workers a Python call.
        sink.format = [first = seeds.first, optimumAt = optimum.mutable_data(),
                       bestAt = best.data()](const CensusBatch& batch, std::string&) {
            // A row follows from the seed alone, so batches may finish in any order: with first
            // 100, run 3 of a batch starting at seed 132 lands in row 32 + 3 = 35.
            const std::size_t offset = batch.FirstSeed() - first;
            for (std::uint32_t i = 0; i < batch.Completed(); ++i) {
                optimumAt[offset + i] = batch.OptimumGeneration(i);
                bestAt[offset + i] = batch.FinalBest(i);
            }
        };
        sink.write = [](std::string_view) { return true; };
    }
    CensusResult result = CensusWait(plan, sink, progress).Run();
    // A census cut short can leave rows unfilled, and a new NumPy array is not zeroed, so this
    // raises RuntimeError rather than return a partial table.
    if (!result.complete) {
        throw std::runtime_error("the census stopped before seed " +
                                 std::to_string(result.nextSeed));
    }
    if (runs) {
        return RunsArrays(seeds.first, optimum, best, generations, plan.shape);
    }
    return CensusArrays(result.tally);
}

// The runs of one side of a comparison, read from a dict as RunSeeds makes
// it, or any mapping with its columns.
struct SideRuns
{
    // Held in 64 bits so that a number too large for a seed arrives whole from the caller's table
    // and Compare can refuse it, instead of seeing it wrapped.
    py::array_t<std::int64_t> seed;
    py::array_t<std::int64_t> optimum;
    std::optional<std::int32_t> generations; // none without a row
};

// Checks what one side shows alone: its columns, their lengths and a single number of generations.
// The order of the seeds and the range of the optima are left to Compare, which walks both sides
// together.
SideRuns ReadSide(const std::string& side, const py::object& runs)
{
    constexpr auto cast = py::array::c_style | py::array::forcecast;
    SideRuns read;
    for (const char* column : {"seed", "optimum_generation", "generations"}) {
        // The test for __getitem__ comes first so that None or a number gets this message instead
        // of an AttributeError about __contains__.
        if (!py::hasattr(runs, "__getitem__") || !runs.attr("__contains__")(column).cast<bool>()) {
            throw py::value_error("the " + side +
                                  " is not the runs of a census (runs=True): it has no column " +
                                  column);
        }
    }
    // ensure() converts, so a list or a pandas column will do as well as an array. On failure it
    // clears the Python error and returns an empty handle, which the test below turns into a
    // ValueError.
    read.seed = py::array_t<std::int64_t, cast>::ensure(runs["seed"]);
    read.optimum = py::array_t<std::int64_t, cast>::ensure(runs["optimum_generation"]);
    const auto generations = py::array_t<std::int64_t, cast>::ensure(runs["generations"]);
    // The empty handles are ruled out first, because ndim() and size() read through them. Equal
    // lengths let Compare use one index for a side's seed and optimum.
    if (!read.seed || !read.optimum || !generations || read.seed.ndim() != 1 ||
        read.optimum.ndim() != 1 || generations.ndim() != 1 ||
        read.seed.size() != read.optimum.size() || read.seed.size() != generations.size()) {
        throw py::value_error("the " + side +
                              " is not the runs of a census (runs=True): its columns seed, "
                              "optimum_generation and generations are not of one length");
    }
    const auto all = generations.unchecked<1>();
    for (py::ssize_t i = 0; i < all.shape(0); ++i) {
        if (all(i) != all(0)) {
            throw py::value_error("the " + side + " holds runs of different generations");
        }
    }
    if (all.shape(0) > 0) {
        if (all(0) < 0 || all(0) > MaxCensusGenerations) {
            throw py::value_error("the " + side + " has generations " + std::to_string(all(0)) +
                                  ", not from 0 to " + std::to_string(MaxCensusGenerations));
        }
        read.generations = static_cast<std::int32_t>(all(0));
    }
    return read;
}

py::dict Compare(const py::object& first, const py::object& second,
                 const py::object& generationsValue)
{
    const SideRuns a = ReadSide("first", first);
    const SideRuns b = ReadSide("second", second);
    // A side without rows has no number to disagree with. If only one side is empty, the loop
    // below refuses the pair at its first row.
    if (a.generations && b.generations && *a.generations != *b.generations) {
        throw py::value_error("the first and the second are of different generations, " +
                              std::to_string(*a.generations) + " and " +
                              std::to_string(*b.generations) +
                              ": their runs cannot be paired generation by generation");
    }
    const std::int32_t ran = a.generations.value_or(b.generations.value_or(DefaultGenerations));
    std::int32_t generations = ran;
    if (!generationsValue.is_none()) {
        generations = static_cast<std::int32_t>(
            ReadWhole("generations", generationsValue, 0, MaxCensusGenerations));
        // Fewer is allowed: runs of 1000 generations can be compared over their first 200, but not
        // over 1001.
        if (generations > ran) {
            throw py::value_error("generations: " + std::to_string(generations) +
                                  " is more than the " + std::to_string(ran) +
                                  " generations of the runs");
        }
    }

    const auto seedA = a.seed.unchecked<1>();
    const auto seedB = b.seed.unchecked<1>();
    const auto optimumA = a.optimum.unchecked<1>();
    const auto optimumB = b.optimum.unchecked<1>();
    const py::ssize_t rows = std::max(seedA.shape(0), seedB.shape(0));
    CompareTally tally(generations);
    for (py::ssize_t i = 0; i < rows; ++i) {
        // The length tests must stay left of the seed comparison, since unchecked access does not
        // stop at the end. With seeds 0 to 9 against 0 to 4, i = 5 fails the second test and the
        // message says "after seed 4".
        if (i >= seedA.shape(0) || i >= seedB.shape(0) || seedA(i) != seedB(i)) {
            const std::string where =
                i == 0 ? "at their first rows" : "after seed " + std::to_string(seedA(i - 1));
            throw py::value_error("the first and the second cover different seeds: they part " +
                                  where);
        }
        // Both sides hold the same seed by now, so one is checked for both. Each must be one more
        // than the last, which refuses gaps, repeats and unsorted rows: 7 after 5 does not follow.
        if (seedA(i) < 0 || static_cast<std::uint64_t>(seedA(i)) > MaxSeed ||
            (i > 0 && seedA(i) != seedA(i - 1) + 1)) {
            throw py::value_error(
                "seed " + std::to_string(seedA(i)) +
                (i > 0 ? " does not follow seed " + std::to_string(seedA(i - 1)) : " is no seed"));
        }
        for (const std::int64_t optimum : {optimumA(i), optimumB(i)}) {
            // The limit is ran, not generations: in a comparison over 200 of 1000 generations, an
            // optimum at 700 is valid and goes to the tally as it is. The check also keeps the
            // casts to 32 bits below exact.
            if (optimum < -1 || optimum > ran) {
                throw py::value_error("seed " + std::to_string(seedA(i)) + ": optimum_generation " +
                                      std::to_string(optimum) + " is not -1 or from 0 to " +
                                      std::to_string(ran));
            }
        }
        tally.Add(static_cast<std::int32_t>(optimumA(i)), static_cast<std::int32_t>(optimumB(i)));
    }
    return CompareArrays(tally);
}

// Files are read and added one at a time in the order given, and the first problem ends the merge.
// System errors become OSError, other problems ValueError.
py::dict Merge(const py::iterable& paths)
{
    // os.fspath takes a pathlib.Path and raises TypeError for what is no path; str() alone would
    // turn the number 5 into a file name.
    const py::object fspath = py::module_::import("os").attr("fspath");
    TallyMerge merge;
    for (const py::handle& given : paths) {
        const std::string path = py::str(fspath(given)).cast<std::string>();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // This directly follows the failed open, while errno still holds its reason. Python
            // picks the subclass from it, such as FileNotFoundError for ENOENT.
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
        std::variant<TallyRead, TallyProblem> read = [fd] {
            const py::gil_scoped_release unlocked;
            return ReadTally(fd);
        }();
        ::close(fd);
        if (const auto* wrong = std::get_if<TallyProblem>(&read)) {
            if (wrong->error != 0) {
                // Closing the file and taking the lock back may have changed errno, so the value
                // kept in the problem is restored for the call that reads it.
                errno = wrong->error;
                PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
                throw py::error_already_set();
            }
            throw py::value_error(QuoteArgument(path) + " " + wrong->what);
        }
        if (const std::string problem = merge.Add(path, std::move(std::get<TallyRead>(read)));
            !problem.empty()) {
            throw py::value_error(problem);
        }
    }
    if (merge.Empty()) {
        throw py::value_error("no tally to merge");
    }
    if (const std::string problem = merge.CheckSeeds(); !problem.empty()) {
        throw py::value_error(problem);
    }
    return CensusArrays(merge.Tally());
}

} // namespace

PYBIND11_MODULE(gapeaks, module)
{
    module.doc() = "The gapeaks genetic search: its trace, its census over seeds, the paired "
                   "comparison of two censuses' runs and the merge of census tallies, as dicts "
                   "of NumPy arrays named as the command-line tools' CSV columns.";
    module.attr("__version__") = std::string(ProgramVersion);

    // A keyword not named here lands in the kwargs parameter, so the search's settings need no
    // entry of their own. A misspelt "population" goes the same way, and ReadShape raises the
    // TypeError for it.
    module.def("trace", &Trace, py::arg("seed"), py::arg("generations") = DefaultGenerations,
               py::kw_only(), py::arg("population") = false, py::arg("diversity") = false,
               "The run from `seed`, a row per generation 0 to `generations`, as gapeaks-trace "
               "writes it; with population=True also `population`, a (generations + 1) x N "
               "uint8 array of the chromosomes row by row; with diversity=True also "
               "`distinct`, `mean_distance` and `best_copies`, as --diversity writes them. "
               "Settings of the search as keywords: population_size=100.");
    module.def("census", &RunSeeds, py::arg("seeds"), py::arg("generations") = DefaultGenerations,
               py::kw_only(), py::arg("threads") = py::none(), py::arg("runs") = false,
               py::arg("targets") = py::tuple(), py::arg("progress") = false,
               py::arg("diversity") = false,
               "The census of the seeds (first, last), both included, as gapeaks-census "
               "writes it: a row per generation. With runs=True, the runs file instead: a row "
               "per seed, optimum_generation -1 where the run never reached fitness 1. Runs on "
               "every core, or `threads`; targets=(0.999, 1) adds a column reached_<v> per fixed "
               "target, as --targets does; diversity=True adds mean_distinct, mean_distance and "
               "mean_best_copies, as --diversity does; progress=True shows a tqdm bar; Ctrl-C "
               "stops it with "
               "KeyboardInterrupt. Settings of the search as keywords.");
    module.def("compare", &Compare, py::arg("first"), py::arg("second"),
               py::arg("generations") = py::none(),
               "The paired comparison of two censuses' runs (runs=True) of the same seeds, as "
               "gapeaks-census --compare writes it: a row per generation.");
    module.def("merge", &Merge, py::arg("paths"),
               "The census of the tally files (gapeaks-census --tally) at `paths`, added up, "
               "as gapeaks-census --merge writes it.");
}
