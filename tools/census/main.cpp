// gapeaks-census: the search run from every seed in a range, summed up
// generation by generation; or the tallies of such censuses added up.

#include "Census.h"
#include "CensusCompare.h"
#include "CensusCsv.h"
#include "CensusOptions.h"
#include "CensusPlot.h"
#include "CompareCsv.h"
#include "FdWriter.h"
#include "FormatPercent.h"
#include "IohExport.h"
#include "OutputFile.h"
#include "ProgramMain.h"
#include "ProgressLine.h"
#include "QuoteArgument.h"
#include "RunsFile.h"
#include "StopSignals.h"
#include "SweepPicture.h"
#include "TallyFile.h"
#include "TallyMerge.h"
#include "TargetRunTimes.h"
#include "ToolReport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <variant>

namespace {

using namespace gapeaks;

constexpr std::string_view Program = "gapeaks-census";

int CannotWrite(std::string_view what, int error)
{
    ReportError(Program, "cannot write to " + std::string(what) + ": " + std::strerror(error));
    return ExitFailure;
}

int Failed(const OutputFile& file)
{
    ReportError(Program, file.Message());
    return ExitFailure;
}

// The files besides standard output. They are opened first, as new files
// without a name beside their targets, so that a path that cannot be written
// fails at once, not after the census; they replace their targets only when
// it has ended.
struct OutputFiles
{
    std::optional<OutputFile> runs;
    std::optional<OutputFile> plot;
    std::optional<OutputFile> tally;
    // --- Fixed targets and the export of the runs ---
    std::optional<OutputFile> ert;
    std::unique_ptr<IohExport> ioh;
    // --- end of fixed targets ---
};

// What a census counted, by running its seeds or by adding up tallies.
struct Counted
{
    TallyHeader header; // the seeds it covers, header.runs from header.seeds.first
    CensusTally tally;
    bool complete = true;       // false for a census stopped before its last seed
    std::uint32_t nextSeed = 0; // then the first seed not run
};

// Returns false after saying why when a file cannot be opened.
bool OpenOutputs(const CensusOptions& options, OutputFiles& files)
{
    const std::pair<const std::optional<std::string>*, std::optional<OutputFile>*> wanted[] = {
        {&options.runsFile, &files.runs},
        {&options.plotFile, &files.plot},
        {&options.tallyFile, &files.tally},
        {&options.ertFile, &files.ert}};
    for (const auto& [path, file] : wanted) {
        if (*path) {
            file->emplace(**path);
            if (!(*file)->IsOpen()) {
                Failed(**file);
                return false;
            }
        }
    }
    // --- Fixed targets and the export of the runs ---
    if (options.iohDir) {
        files.ioh =
            std::make_unique<IohExport>(*options.iohDir, options.generations, options.shape);
        if (!files.ioh->IsOpen()) {
            ReportError(Program, files.ioh->Message());
            return false;
        }
    }
    // --- end of fixed targets ---
    return true;
}

// --- Fixed targets and the export of the runs ---
// A batch's text for two outputs at once, the runs file's rows and the
// export's, made on the worker threads as one string: the three texts one
// after the other, then the sizes of the first two.
void AppendParts(std::string& out, std::size_t start, std::size_t runsEnd, std::size_t dataEnd)
{
    const std::uint64_t sizes[2] = {runsEnd - start, dataEnd - runsEnd};
    out.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
}

struct Parts
{
    std::string_view runs, data, iohRuns;
};

Parts SplitParts(std::string_view text)
{
    std::uint64_t sizes[2];
    std::memcpy(sizes, text.data() + text.size() - sizeof sizes, sizeof sizes);
    text.remove_suffix(sizeof sizes);
    const auto runs = static_cast<std::size_t>(sizes[0]);
    const auto data = static_cast<std::size_t>(sizes[1]);
    return {text.substr(0, runs), text.substr(runs, data), text.substr(runs + data)};
}
// --- end of fixed targets ---

// The table's header; a closed or full standard output shows as it goes out.
bool StartTable(FdWriter& out, const CensusColumns& columns)
{
    out.Write(CensusHeader(columns));
    if (!out.Flush()) {
        CannotWrite("standard output", out.Error());
        return false;
    }
    return true;
}

// Runs the seeds of the options on the engine, the runs' rows going into
// their file, with the progress line on the terminal. On failure, the exit
// status.
std::variant<Counted, int> RunSeeds(const CensusOptions& options, CensusEngine engine,
                                    OutputFile* runsFile, IohExport* ioh,
                                    bool runsHeaderWritten = false)
{
    std::optional<FdWriter> runsOut;
    RunsSink runs;
    if (runsFile) {
        runsOut.emplace(runsFile->Fd());
        if (!runsHeaderWritten) {
            runsOut->Write(RunsHeader());
        }
    }
    if (runsFile || ioh) {
        runs.format = [cover = RunsCoverFields(options.generations, options.shape), &runsOut, ioh,
                       &options](const CensusBatch& batch, std::string& rows) {
            const std::size_t start = rows.size();
            if (runsOut) {
                AppendRunsRows(batch, batch.Completed(), cover, rows);
            }
            const std::size_t runsEnd = rows.size();
            IohExport::Texts texts;
            if (ioh) {
                IohExport::AppendRuns(batch, batch.Completed(), options.generations, options.shape,
                                      texts);
            }
            rows += texts.data;
            const std::size_t dataEnd = rows.size();
            rows += texts.runs;
            AppendParts(rows, start, runsEnd, dataEnd);
        };
        runs.write = [&runsOut, ioh](std::string_view text) {
            const Parts parts = SplitParts(text);
            if (runsOut) {
                runsOut->Write(parts.runs);
                if (runsOut->Failed()) {
                    return false;
                }
            }
            return !ioh || ioh->Write(parts.data, parts.iohRuns);
        };
    }

    // More threads than cores would only wait for each other; oneTBB would not
    // start them anyway.
    const unsigned threads = CensusThreads(options.threads);
    if (options.threads > threads) {
        ReportNote(Program, "--threads " + std::to_string(options.threads) + ": this machine has " +
                                std::to_string(threads) + (threads == 1 ? " core" : " cores") +
                                "; using " + std::to_string(threads));
    }
    CensusPlan plan{options.firstSeed, options.lastSeed, options.generations, threads, engine};
    plan.shape = options.shape;
    plan.columns =
        CensusColumns({}, options.targets, options.diversity ? options.shape.populationSize : 0);
    const std::uint64_t seeds = std::uint64_t{options.lastSeed} - options.firstSeed + 1;
    std::atomic<std::uint64_t> done = 0;
    CensusResult result = [&] {
        const ProgressLine progress(seeds, done);
        return RunCensus(plan, runs, StopSignals::Requested(), done);
    }();
    if (ioh && !ioh->IsOpen()) {
        ReportError(Program, ioh->Message());
        return ExitFailure;
    }
    if (runsOut && (result.sinkFailed || !runsOut->Flush())) {
        return CannotWrite(QuoteArgument(runsFile->Path()), runsOut->Error());
    }
    const TallyHeader header{{options.firstSeed, options.lastSeed},
                             result.tally.Runs(),
                             options.generations,
                             options.shape};
    return Counted{header, std::move(result.tally), result.complete, result.nextSeed};
}

// Reads the tally at `path`. On failure, after saying why in one line that
// names the file, the exit status.
std::variant<TallyRead, int> ReadTallyFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportError(Program, "cannot read " + QuoteArgument(path) + ": " + std::strerror(errno));
        return ExitFailure;
    }
    auto read = ReadTally(fd);
    ::close(fd);
    if (const auto* wrong = std::get_if<TallyProblem>(&read)) {
        ReportError(Program, wrong->error != 0 ? "cannot read " + QuoteArgument(path) + ": " +
                                                     std::strerror(wrong->error)
                                               : QuoteArgument(path) + " " + wrong->what);
        return ExitFailure;
    }
    return std::move(std::get<TallyRead>(read));
}

// Reads the tallies of the paths and adds them up. On failure, after saying
// why in one line that names the file, the exit status.
std::variant<Counted, int> MergeTallies(const std::vector<std::string>& paths)
{
    TallyMerge merge;
    for (const std::string& path : paths) {
        auto read = ReadTallyFile(path);
        if (const int* status = std::get_if<int>(&read)) {
            return *status;
        }
        if (const std::string problem = merge.Add(path, std::move(std::get<TallyRead>(read)));
            !problem.empty()) {
            ReportError(Program, problem);
            return ExitFailure;
        }
    }
    if (const std::string problem = merge.CheckSeeds(); !problem.empty()) {
        ReportError(Program, problem);
        return ExitFailure;
    }
    TallyRead sum = std::move(merge).Result();
    return Counted{sum.header, std::move(sum.tally)};
}

// --- resuming a stopped census ---

// Copies the stopped census's runs file, checked row by row against its
// tally, into the runs file of the whole census: the same header and rows,
// which the new rows then follow. On failure, after saying why, the exit
// status; else nothing.
std::optional<int> CopyStoppedRuns(const std::string& tallyPath, const TallyHeader& stopped,
                                   OutputFile& runsFile)
{
    const std::string& path = runsFile.Path();
    if (runsFile.InPlace()) {
        ReportError(Program, "--runs " + QuoteArgument(path) +
                                 ": a resumed census reads the stopped census's runs from a "
                                 "regular file, which this is not");
        return ExitFailure;
    }
    RunsFile runs(path);
    FdWriter out(runsFile.Fd());
    out.Write(RunsHeader());
    const RunsCover cover{stopped.generations, stopped.shape};
    const std::string against = " of the census of " + QuoteArgument(tallyPath);
    std::string problem;
    while (problem.empty()) {
        const auto row = runs.Next();
        if (!row) {
            problem = runs.Problem();
            if (problem.empty() && runs.Rows() != stopped.runs) {
                problem = runs.Shown() + " holds " + std::to_string(runs.Rows()) +
                          " runs, not the " + std::to_string(stopped.runs) + against;
            }
            break;
        }
        const std::string at = runs.Shown() + ", line " + std::to_string(runs.LineNumber()) + ": ";
        if (row->cover != cover) {
            problem = at + "its generations and settings are not those" + against;
        } else if (runs.Rows() == 1 && row->seed != stopped.seeds.first) {
            problem = at + "seed " + std::to_string(row->seed) + " is not the first seed " +
                      std::to_string(stopped.seeds.first) + against;
        } else if (runs.Rows() > stopped.runs) {
            problem = at + "seed " + std::to_string(row->seed) + " is past the seeds run" + against;
        } else {
            out.Write(runs.RowText());
            out.Write("\n");
        }
    }
    if (!problem.empty()) {
        ReportError(Program, problem);
        return ExitFailure;
    }
    if (!out.Flush()) {
        return CannotWrite(QuoteArgument(path), out.Error());
    }
    return std::nullopt;
}

// Reads the stopped census's tally and runs the seeds it did not run, with
// its generations and settings, the table's header going out once the tally
// and the runs file are known to be good; the whole census is the sum. On
// failure, the exit status.
std::variant<Counted, int> ResumeCensus(const CensusOptions& options, CensusEngine engine,
                                        OutputFile* runsFile, FdWriter& out)
{
    const std::string& path = *options.resumeFile;
    auto read = ReadTallyFile(path);
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    TallyRead stopped = std::move(std::get<TallyRead>(read));
    const std::span<const double> targets = stopped.tally.Columns().Targets();
    const int diversityRows = stopped.tally.Columns().DiversityRows();
    if (stopped.tally.Columns() != CensusColumns({}, targets, diversityRows)) {
        ReportError(Program, QuoteArgument(path) +
                                 " counts other columns than this census does: it cannot be "
                                 "resumed here");
        return ExitFailure;
    }
    if (runsFile) {
        if (const auto status = CopyStoppedRuns(path, stopped.header, *runsFile)) {
            return *status;
        }
    }
    if (!StartTable(out, stopped.tally.Columns())) {
        return ExitFailure;
    }
    // A census that ran every seed is written again as it was, so that
    // resuming until done, by hand or by a script, needs no test of its own.
    if (!stopped.header.Stopped()) {
        ReportNote(Program, "nothing to resume: " + QuoteArgument(path) +
                                " holds every seed it was asked for");
        return Counted{stopped.header, std::move(stopped.tally)};
    }
    CensusOptions rest = options;
    rest.firstSeed = stopped.header.StoppedBefore();
    rest.lastSeed = stopped.header.seeds.last;
    rest.generations = stopped.header.generations;
    rest.shape = stopped.header.shape;
    rest.targets.assign(targets.begin(), targets.end());
    rest.diversity = diversityRows > 0;
    auto ran = RunSeeds(rest, engine, runsFile, nullptr, runsFile != nullptr);
    if (const int* status = std::get_if<int>(&ran)) {
        return *status;
    }
    Counted& more = std::get<Counted>(ran);
    // Sums of exact counts: the same totals, whichever part comes first.
    stopped.tally.Merge(more.tally);
    TallyHeader header = stopped.header;
    header.runs = stopped.tally.Runs();
    return Counted{header, std::move(stopped.tally), more.complete, more.nextSeed};
}

// --- end of resuming ---

// The rows go out one by one, and into the picture when one is wanted; then
// standard output is closed.
int WriteTable(const Counted& counted, FdWriter& out, std::optional<CensusPlot>& picture)
{
    std::string text;
    counted.tally.ForEachRow([&](const CensusRow& row) {
        text.clear();
        AppendCensusRow(counted.tally.Columns(), row, text);
        out.Write(text);
        if (picture) {
            picture->Add(row);
        }
    });
    if (!out.Flush()) {
        return CannotWrite("standard output", out.Error());
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(STDOUT_FILENO) != 0) {
        return CannotWrite("standard output", errno);
    }
    return ExitSuccess;
}

int DrawPicture(CensusPlot&& picture, OutputFile& file)
{
    const std::string problem = std::move(picture).Write(file.Fd(), PlotFormatFor(file.Path()));
    if (!problem.empty()) {
        ReportError(Program, "cannot draw " + QuoteArgument(file.Path()) + ": " + problem);
        return ExitFailure;
    }
    return file.Commit() ? ExitSuccess : Failed(file);
}

int WriteTallyFile(const Counted& counted, OutputFile& file)
{
    FdWriter out(file.Fd());
    WriteTally(counted.header, counted.tally, [&out](std::string_view piece) { out.Write(piece); });
    if (!out.Flush()) {
        return CannotWrite(QuoteArgument(file.Path()), out.Error());
    }
    return file.Commit() ? ExitSuccess : Failed(file);
}

// --- Fixed targets and the export of the runs ---
int WriteRunTimes(const Counted& counted, OutputFile& file)
{
    FdWriter out(file.Fd());
    out.Write(TargetRunTimesCsv(TargetRunTimes(counted.tally, counted.header.shape)));
    if (!out.Flush()) {
        return CannotWrite(QuoteArgument(file.Path()), out.Error());
    }
    return file.Commit() ? ExitSuccess : Failed(file);
}
// --- end of fixed targets ---

// The summary on standard error, and the exit status that goes with it.
int Report(const Counted& counted, bool plotWanted)
{
    const std::uint64_t ran = counted.tally.Runs();
    std::string summary = std::to_string(ran) + " runs";
    if (ran > 0) {
        std::uint64_t atOptimum = 0;
        counted.tally.ForEachRow([&](const CensusRow& row) { atOptimum = row.AtOptimum(); });
        summary += ", " + FormatPercent(atOptimum, ran) + " at fitness 1 by generation " +
                   std::to_string(counted.header.generations);
    }
    // A stop heard after the last seed ran leaves the output whole, but the
    // caller still learns that the census was stopped.
    const int stopStatus =
        StopSignals::Received() == 0 ? ExitSuccess : 128 + StopSignals::Received();
    if (counted.complete) {
        ReportNote(Program, summary);
    } else {
        const std::string stopped = ran > 0
                                        ? "seeds " + std::to_string(counted.header.seeds.first) +
                                              " to " + std::to_string(counted.nextSeed - 1) + " ran"
                                        : "no seed ran";
        ReportNote(Program, "interrupted: " + stopped + ", stopped before seed " +
                                std::to_string(counted.nextSeed) + "; " + summary);
    }
    if (plotWanted && ran == 0) {
        ReportNote(Program, "no plot drawn: no run to draw");
    }
    return stopStatus;
}

// --- sweeps of settings ---

// The census of every combination of the sweep over the same seeds, one
// after the other, each combination's rows going out once it has ended, so
// that a stop leaves the table with whole combinations only.
// The tallies of a sweep's combinations, as its tasks on a cluster wrote
// them, in any order: each combination's tallies merge into its census, and
// every combination must cover the same seeds whole. On failure, after
// saying why in one line, the exit status.
std::variant<std::vector<Counted>, int> MergeSweep(const CensusOptions& options)
{
    const auto combinations = options.sweep->Combinations(options.shape);
    std::vector<TallyMerge> merges(combinations.size());
    for (const std::string& path : options.mergeFiles) {
        auto read = ReadTallyFile(path);
        if (const int* status = std::get_if<int>(&read)) {
            return *status;
        }
        TallyRead& tally = std::get<TallyRead>(read);
        const auto at = std::find(combinations.begin(), combinations.end(), tally.header.shape);
        if (at == combinations.end()) {
            ReportError(Program, QuoteArgument(path) + " is of none of the sweep's combinations: " +
                                     TallySettingsText(tally.header.shape));
            return ExitFailure;
        }
        auto& merge = merges[static_cast<std::size_t>(at - combinations.begin())];
        if (const std::string problem = merge.Add(path, std::move(tally)); !problem.empty()) {
            ReportError(Program, problem);
            return ExitFailure;
        }
    }
    std::vector<Counted> censuses;
    for (std::size_t c = 0; c < combinations.size(); ++c) {
        const std::string name = CombinationName(*options.sweep, combinations[c]);
        if (merges[c].Empty()) {
            ReportError(Program, "no tally holds the combination " + name);
            return ExitFailure;
        }
        if (const std::string problem = merges[c].CheckSeeds(); !problem.empty()) {
            ReportError(Program, name + ": " + problem);
            return ExitFailure;
        }
        TallyRead sum = std::move(merges[c]).Result();
        if (sum.header.Stopped()) {
            ReportError(Program, "the tallies of " + name + " stopped before seed " +
                                     std::to_string(sum.header.StoppedBefore()) +
                                     ": resume them first");
            return ExitFailure;
        }
        if (c > 0 && (sum.header.seeds != censuses[0].header.seeds ||
                      sum.header.generations != censuses[0].header.generations)) {
            ReportError(Program, "the tallies of " + name +
                                     " are of other seeds or generations than those of " +
                                     CombinationName(*options.sweep, combinations[0]));
            return ExitFailure;
        }
        censuses.push_back(Counted{sum.header, std::move(sum.tally)});
    }
    return censuses;
}

int RunSweep(const CensusOptions& options, CensusEngine engine)
{
    const auto& swept = options.sweep->Settings();
    // A merge's table goes out only once every tally is known to merge.
    std::vector<Counted> merged;
    if (!options.mergeFiles.empty()) {
        auto read = MergeSweep(options);
        if (const int* status = std::get_if<int>(&read)) {
            return *status;
        }
        merged = std::move(std::get<std::vector<Counted>>(read));
    }
    const SeedRange seeds =
        merged.empty() ? SeedRange{options.firstSeed, options.lastSeed} : merged[0].header.seeds;
    const std::int32_t generations =
        merged.empty() ? options.generations : merged[0].header.generations;
    std::optional<OutputFile> plot;
    std::optional<SweepPicture> picture;
    if (options.plotFile) {
        plot.emplace(*options.plotFile);
        if (!plot->IsOpen()) {
            return Failed(*plot);
        }
        std::vector<std::string> names;
        for (const SweptSetting& s : swept) {
            names.emplace_back(s.setting->key);
        }
        picture.emplace(std::move(names), std::uint64_t{seeds.last} - seeds.first + 1, seeds.first,
                        generations);
    }
    const CensusColumns columns({}, options.targets);
    FdWriter out(STDOUT_FILENO);
    out.Write(SweepHeader(columns));
    if (!out.Flush()) {
        return CannotWrite("standard output", out.Error());
    }
    const auto combinations = options.sweep->Combinations(options.shape);
    std::string text;
    for (std::size_t c = 0; c < combinations.size(); ++c) {
        CensusOptions one = options;
        one.shape = combinations[c];
        auto ran = merged.empty() ? RunSeeds(one, engine, nullptr, nullptr)
                                  : std::variant<Counted, int>(std::move(merged[c]));
        if (const int* status = std::get_if<int>(&ran)) {
            return *status;
        }
        const Counted& counted = std::get<Counted>(ran);
        const std::string name = CombinationName(*options.sweep, combinations[c]);
        if (!counted.complete) {
            ReportNote(Program, "interrupted in " + name + ": the table holds the " +
                                    std::to_string(c) + " of " +
                                    std::to_string(combinations.size()) +
                                    " combinations before it");
            return 128 + StopSignals::Received();
        }
        std::string settings;
        AppendSweepSettings(combinations[c], settings);
        std::uint64_t atOptimum = 0;
        counted.tally.ForEachRow([&](const CensusRow& row) {
            text = settings;
            AppendCensusRow(columns, row, text);
            out.Write(text);
            atOptimum = row.AtOptimum();
        });
        if (!out.Flush()) {
            return CannotWrite("standard output", out.Error());
        }
        const std::uint64_t runs = counted.tally.Runs();
        if (picture) {
            const SearchShape& shape = combinations[c];
            picture->Add(swept[0].setting->Get(shape),
                         swept.size() > 1 ? swept[1].setting->Get(shape) : 0, atOptimum);
        }
        ReportNote(Program, name + ": " + std::to_string(runs) + " runs, " +
                                FormatPercent(atOptimum, runs) + " at fitness 1 by generation " +
                                std::to_string(generations));
    }
    if (::close(STDOUT_FILENO) != 0) {
        return CannotWrite("standard output", errno);
    }
    if (picture) {
        const std::string problem =
            WritePlot(plot->Fd(), PlotFormatFor(plot->Path()), std::move(*picture).Build());
        if (!problem.empty()) {
            ReportError(Program, "cannot draw " + QuoteArgument(plot->Path()) + ": " + problem);
            return ExitFailure;
        }
        if (!plot->Commit()) {
            return Failed(*plot);
        }
    }
    return StopSignals::Received() == 0 ? ExitSuccess : 128 + StopSignals::Received();
}

// --- end of sweeps ---

// The census proper, once the arguments and the engine are known to be good.
int Run(const CensusOptions& options, CensusEngine engine)
{
    if (!options.compareFiles.empty()) {
        return RunCompare(Program, options.compareFiles[0], options.compareFiles[1],
                          options.generationsGiven ? std::optional(options.generations)
                                                   : std::nullopt,
                          options.plotFile);
    }
    if (options.sweep) {
        return RunSweep(options, engine);
    }
    OutputFiles files;
    if (!OpenOutputs(options, files)) {
        return ExitFailure;
    }
    FdWriter out(STDOUT_FILENO);
    const bool merging = !options.mergeFiles.empty();
    const bool resuming = options.resumeFile.has_value();
    // A census's header goes out before its long work; a merge's only once
    // its tallies are known to merge, and a resumed census's once its tally
    // is read, so that a refusal writes nothing.
    if (!merging && !resuming &&
        !StartTable(out, CensusColumns({}, options.targets,
                                       options.diversity ? options.shape.populationSize : 0))) {
        return ExitFailure;
    }
    OutputFile* runsFile = files.runs ? &*files.runs : nullptr;
    auto outcome = merging    ? MergeTallies(options.mergeFiles)
                   : resuming ? ResumeCensus(options, engine, runsFile, out)
                              : RunSeeds(options, engine, runsFile, files.ioh.get());
    if (const int* status = std::get_if<int>(&outcome)) {
        return *status;
    }
    const Counted& counted = std::get<Counted>(outcome);
    if (merging && !StartTable(out, counted.tally.Columns())) {
        return ExitFailure;
    }

    std::optional<CensusPlot> picture;
    if (files.plot && counted.tally.Runs() > 0) {
        picture.emplace(
            counted.tally.Runs(), counted.header.seeds.first, counted.header.generations,
            counted.complete ? std::nullopt : std::optional(counted.nextSeed), counted.header.shape,
            counted.tally.Columns().Targets(), counted.tally.Columns().HasDiversity());
    }
    if (const int status = WriteTable(counted, out, picture); status != ExitSuccess) {
        return status;
    }
    // The runs file holds exactly the runs counted, also when they are none,
    // and the tally exactly those runs' counts.
    if (files.runs && !files.runs->Commit()) {
        return Failed(*files.runs);
    }
    // --- Fixed targets and the export of the runs ---
    if (files.ioh && !files.ioh->Commit()) {
        ReportError(Program, files.ioh->Message());
        return ExitFailure;
    }
    if (files.ert) {
        if (const int status = WriteRunTimes(counted, *files.ert); status != ExitSuccess) {
            return status;
        }
    }
    // --- end of fixed targets ---
    if (picture) {
        if (const int status = DrawPicture(std::move(*picture), *files.plot);
            status != ExitSuccess) {
            return status;
        }
    }
    if (files.tally) {
        if (const int status = WriteTallyFile(counted, *files.tally); status != ExitSuccess) {
            return status;
        }
    }
    return Report(counted, files.plot.has_value());
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramMain<CensusOptions>(
        {Program.data(), CensusUsage, CensusUsageHint}, argc, argv,
        [](const CensusOptions& options) {
            // The engine may be named for timing one against another; a name
            // that runs nothing here is refused.
            const auto engine = EngineNamedBy(std::getenv("GAPEAKS_CENSUS_ENGINE"));
            if (const auto* problem = std::get_if<std::string>(&engine)) {
                ReportError(Program, "GAPEAKS_CENSUS_ENGINE: " + *problem);
                return ExitBadArguments;
            }
            StopSignals::Install(StopSignals::Stops::Requested, Program.data());
            return Run(options, std::get<CensusEngine>(engine));
        });
}
