// gapeaks-census: the search run from every seed in a range, summed up
// generation by generation.

#include "Census.h"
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
#include "ToolReport.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The census proper, once the arguments and the engine are known to be good.
int Run(const CensusOptions& options, CensusEngine engine)
{
    // The files are opened from here on, as new files without a name beside
    // their targets, so that a path that cannot be written fails at once, not
    // after the census; they replace their targets only when it has ended.
    std::optional<OutputFile> runsFile;
    if (options.runsFile) {
        runsFile.emplace(*options.runsFile);
    }
    std::optional<OutputFile> plotFile;
    if (options.plotFile) {
        plotFile.emplace(*options.plotFile);
    }
    for (const std::optional<OutputFile>* file : {&runsFile, &plotFile}) {
        if (*file && !(*file)->IsOpen()) {
            ReportError(Program, (*file)->Message());
            return ExitFailure;
        }
    }

    // The header goes out first: a closed or full standard output shows now.
    FdWriter out(STDOUT_FILENO);
    std::string text;
    out.Write(CensusHeader());
    if (!out.Flush()) {
        return CannotWrite("standard output", out.Error());
    }

    std::optional<FdWriter> runsOut;
    RunsSink runs;
    if (runsFile) {
        runsOut.emplace(runsFile->Fd());
        runsOut->Write(RunsHeader());
        runs.format = [](const CensusBatch& batch, std::string& rows) {
            AppendRunsRows(batch, batch.Completed(), rows);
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
    const CensusResult result = [&] {
        const ProgressLine progress(seeds, done);
        return RunCensus(plan, runs, StopSignals::Requested(), done);
    }();

    if (runsOut && (result.sinkFailed || !runsOut->Flush())) {
        return CannotWrite(QuoteArgument(runsFile->Path()), runsOut->Error());
    }
    // The rows go out one by one, and into the picture when one is wanted.
    const std::uint64_t ran = result.tally.Runs();
    std::optional<CensusPlot> picture;
    if (plotFile && ran > 0) {
        picture.emplace(ran, options.firstSeed, options.generations,
                        result.complete ? std::nullopt : std::optional(result.nextSeed),
                        options.shape);
    }
    CensusRow last;
    result.tally.ForEachRow([&](const CensusRow& row) {
        text.clear();
        AppendCensusRow(row, text);
        out.Write(text);
        if (picture) {
            picture->Add(row);
        }
        last = row;
    });
    if (!out.Flush()) {
        return CannotWrite("standard output", out.Error());
    }
    // Some file systems report a failed write only when the file is closed.
    if (const StopSignals::BlockingCall blocking; ::close(STDOUT_FILENO) != 0) {
        return CannotWrite("standard output", errno);
    }

    // The runs file holds exactly the runs counted, also when they are none.
    if (runsFile && !runsFile->Commit()) {
        ReportError(Program, runsFile->Message());
        return ExitFailure;
    }
    if (picture) {
        const std::string problem =
            std::move(*picture).Write(plotFile->Fd(), PlotFormatFor(plotFile->Path()));
        if (!problem.empty()) {
            ReportError(Program, "cannot draw " + QuoteArgument(plotFile->Path()) + ": " + problem);
            return ExitFailure;
        }
        if (!plotFile->Commit()) {
            ReportError(Program, plotFile->Message());
            return ExitFailure;
        }
    }

    std::string summary = std::to_string(ran) + " runs";
    if (ran > 0) {
        summary += ", " + FormatPercent(last.atOptimum, ran) + " at fitness 1 by generation " +
                   std::to_string(options.generations);
    }
    // A stop heard after the last seed ran leaves the output whole, but the
    // caller still learns that the census was stopped.
    if (result.complete) {
        ReportNote(Program, summary);
        return StopSignals::Received() == 0 ? ExitSuccess : 128 + StopSignals::Received();
    }
    const std::string stopped = ran > 0 ? "seeds " + std::to_string(options.firstSeed) + " to " +
                                              std::to_string(result.nextSeed - 1) + " ran"
                                        : "no seed ran";
    ReportNote(Program, "interrupted: " + stopped + ", stopped before seed " +
                            std::to_string(result.nextSeed) + "; " + summary);
    if (plotFile && ran == 0) {
        ReportNote(Program, "no plot drawn: no run to draw");
    }
    return 128 + StopSignals::Received();
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramMain<CensusOptions>(
        {Program.data(), CensusUsage, CensusUsageHint}, argc, argv,
        [](const CensusOptions& options) {
            // The engine may be named for timing one against
            // another; a name that runs nothing here is refused.
            const auto engine = EngineNamedBy(std::getenv("GAPEAKS_CENSUS_ENGINE"));
            if (const auto* problem = std::get_if<std::string>(&engine)) {
                ReportError(Program, "GAPEAKS_CENSUS_ENGINE: " + *problem);
                return ExitBadArguments;
            }
            StopSignals::Install(StopSignals::Stops::Requested, Program.data());
            return Run(options, std::get<CensusEngine>(engine));
        });
}
