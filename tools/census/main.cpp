// gapeaks-census: the search run from every seed in a range, summed up
// generation by generation; or the tallies of such censuses added up.

#include "Census.h"
#include "CensusCompare.h"
#include "CensusCsv.h"
#include "CensusOptions.h"
#include "CensusPlot.h"
#include "FdWriter.h"
#include "FormatPercent.h"
#include "OutputFile.h"
#include "ProgramMain.h"
#include "ProgressLine.h"
#include "QuoteArgument.h"
#include "StopSignals.h"
#include "TallyFile.h"
#include "TallyMerge.h"
#include "ToolReport.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
        {&options.tallyFile, &files.tally}};
    for (const auto& [path, file] : wanted) {
        if (*path) {
            file->emplace(**path);
            if (!(*file)->IsOpen()) {
                Failed(**file);
                return false;
            }
        }
    }
    return true;
}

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
                                    OutputFile* runsFile)
{
    std::optional<FdWriter> runsOut;
    RunsSink runs;
    if (runsFile) {
        runsOut.emplace(runsFile->Fd());
        runsOut->Write(RunsHeader());
        runs.format = [cover = RunsCoverFields(options.generations, options.shape)](
                          const CensusBatch& batch, std::string& rows) {
            AppendRunsRows(batch, batch.Completed(), cover, rows);
        };
        runs.write = [&runsOut](std::string_view rows) {
            runsOut->Write(rows);
            return !runsOut->Failed();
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
    const std::uint64_t seeds = std::uint64_t{options.lastSeed} - options.firstSeed + 1;
    std::atomic<std::uint64_t> done = 0;
    CensusResult result = [&] {
        const ProgressLine progress(seeds, done);
        return RunCensus(plan, runs, StopSignals::Requested(), done);
    }();
    if (runsOut && (result.sinkFailed || !runsOut->Flush())) {
        return CannotWrite(QuoteArgument(runsFile->Path()), runsOut->Error());
    }
    const TallyHeader header{{options.firstSeed, options.lastSeed},
                             result.tally.Runs(),
                             options.generations,
                             options.shape};
    return Counted{header, std::move(result.tally), result.complete, result.nextSeed};
}

// Reads the tallies of the paths and adds them up. On failure, after saying
// why in one line that names the file, the exit status.
std::variant<Counted, int> MergeTallies(const std::vector<std::string>& paths)
{
    TallyMerge merge;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ReportError(Program,
                        "cannot read " + QuoteArgument(path) + ": " + std::strerror(errno));
            return ExitFailure;
        }
        auto read = ReadTally(fd);
        ::close(fd);
        std::string problem;
        if (const auto* wrong = std::get_if<TallyProblem>(&read)) {
            problem = wrong->error != 0 ? "cannot read " + QuoteArgument(path) + ": " +
                                              std::strerror(wrong->error)
                                        : QuoteArgument(path) + " " + wrong->what;
        } else {
            problem = merge.Add(path, std::move(std::get<TallyRead>(read)));
        }
        if (!problem.empty()) {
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

// The census proper, once the arguments and the engine are known to be good.
int Run(const CensusOptions& options, CensusEngine engine)
{
    if (!options.compareFiles.empty()) {
        return RunCompare(Program, options.compareFiles[0], options.compareFiles[1],
                          options.generationsGiven ? std::optional(options.generations)
                                                   : std::nullopt,
                          options.plotFile);
    }
    OutputFiles files;
    if (!OpenOutputs(options, files)) {
        return ExitFailure;
    }
    FdWriter out(STDOUT_FILENO);
    const bool merging = !options.mergeFiles.empty();
    // A census's header goes out before its long work; a merge's only once
    // its tallies are known to merge, so that a refusal writes nothing.
    if (!merging && !StartTable(out, CensusColumns())) {
        return ExitFailure;
    }
    auto outcome = merging ? MergeTallies(options.mergeFiles)
                           : RunSeeds(options, engine, files.runs ? &*files.runs : nullptr);
    if (const int* status = std::get_if<int>(&outcome)) {
        return *status;
    }
    const Counted& counted = std::get<Counted>(outcome);
    if (merging && !StartTable(out, counted.tally.Columns())) {
        return ExitFailure;
    }

    std::optional<CensusPlot> picture;
    if (files.plot && counted.tally.Runs() > 0) {
        picture.emplace(counted.tally.Runs(), counted.header.seeds.first,
                        counted.header.generations,
                        counted.complete ? std::nullopt : std::optional(counted.nextSeed),
                        counted.header.shape);
    }
    if (const int status = WriteTable(counted, out, picture); status != ExitSuccess) {
        return status;
    }
    // The runs file holds exactly the runs counted, also when they are none,
    // and the tally exactly those runs' counts.
    if (files.runs && !files.runs->Commit()) {
        return Failed(*files.runs);
    }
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
