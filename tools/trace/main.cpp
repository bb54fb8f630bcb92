// gapeaks-trace: the genetic search without a window, one CSV row per generation.

#include "Clock.h"
#include "FdWriter.h"
#include "Genealogy.h"
#include "GenealogyPicture.h"
#include "MatingsCsv.h"
#include "OutputFile.h"
#include "Plot.h"
#include "ProgramMain.h"
#include "QuoteArgument.h"
#include "StopSignals.h"
#include "ToolReport.h"
#include "TraceOptions.h"
#include "TracePlot.h"
#include "TraceRun.h"
#include "TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view Program = "gapeaks-trace";

int ReportOutputError(int error)
{
    gapeaks::ReportError(Program,
                         std::string("cannot write to standard output: ") + std::strerror(error));
    return gapeaks::ExitFailure;
}

// Without this line a run from the clock could never be repeated, so the run
// does not start when it cannot be written.
bool ReportSeed(std::uint32_t seed)
{
    gapeaks::FdWriter err(STDERR_FILENO, 64);
    err.Write("seed " + std::to_string(seed) + "\n");
    return err.Flush();
}

// The run proper, once the arguments are known to be good.
int Run(const gapeaks::TraceOptions& options)
{
    using namespace gapeaks;

    // Created before the run, so that a path that cannot be written fails at
    // once rather than after a long run; put in place only after it.
    std::optional<OutputFile> plot;
    if (options.plotFile) {
        plot.emplace(*options.plotFile);
        if (!plot->IsOpen()) {
            ReportError(Program, plot->Message());
            return ExitFailure;
        }
    }
    std::optional<OutputFile> matingsFile;
    if (options.matingsFile) {
        matingsFile.emplace(*options.matingsFile);
        if (!matingsFile->IsOpen()) {
            ReportError(Program, matingsFile->Message());
            return ExitFailure;
        }
    }

    std::optional<OutputFile> genealogyFile;
    if (options.genealogyFile) {
        genealogyFile.emplace(*options.genealogyFile);
        if (!genealogyFile->IsOpen()) {
            ReportError(Program, genealogyFile->Message());
            return ExitFailure;
        }
    }

    std::uint32_t seed = 0;
    if (options.seed) {
        seed = *options.seed;
    } else {
        seed = MillisecondsSinceMidnightUtc();
        if (!ReportSeed(seed)) {
            return ExitFailure; // standard error is what failed: nothing more can be said
        }
    }

    TraceWriter writer(STDOUT_FILENO, options.population, options.diversity);
    std::optional<TracePlot> picture;
    TraceObserver observe;
    if (plot) {
        picture.emplace(seed, options.shape, options.diversity);
        observe = [&picture](const GenerationRecord& row, const GeneticSearch& search) {
            picture->Add(row, search);
        };
    }
    std::optional<FdWriter> matingsOut;
    MatingObserver matings;
    std::string rows;
    if (matingsFile) {
        matingsOut.emplace(matingsFile->Fd());
        matingsOut->Write(MatingsHeader(options.shape));
        matings = [&](std::int32_t generation, const MatingRecord& mating) {
            rows.clear();
            AppendMatingRow(generation, mating, rows, options.shape);
            matingsOut->Write(rows);
        };
    }
    // The family is gathered from the same records as the matings' rows.
    std::optional<Genealogy> family;
    if (genealogyFile) {
        observe = [&family, draw = std::move(observe)](const GenerationRecord& row,
                                                       const GeneticSearch& search) {
            if (draw) {
                draw(row, search);
            }
            if (family) {
                family->EndStep(search);
            } else {
                family.emplace(search);
            }
        };
        matings = [&family, write = std::move(matings)](std::int32_t generation,
                                                        const MatingRecord& mating) {
            family->Add(mating);
            if (write) {
                write(generation, mating);
            }
        };
    }
    if (!RunTrace(seed, options.generations, options.shape, writer, observe, matings)) {
        return ReportOutputError(writer.Error());
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(STDOUT_FILENO) != 0) {
        return ReportOutputError(errno);
    }

    if (matingsFile) {
        if (!matingsOut->Flush()) {
            ReportError(Program, "cannot write to " + QuoteArgument(matingsFile->Path()) + ": " +
                                     std::strerror(matingsOut->Error()));
            return ExitFailure;
        }
        if (!matingsFile->Commit()) {
            ReportError(Program, matingsFile->Message());
            return ExitFailure;
        }
    }
    if (plot) {
        const std::string problem =
            std::move(*picture).Write(plot->Fd(), PlotFormatFor(plot->Path()));
        if (!problem.empty()) {
            ReportError(Program, "cannot draw " + QuoteArgument(plot->Path()) + ": " + problem);
            return ExitFailure;
        }
        if (!plot->Commit()) {
            ReportError(Program, plot->Message());
            return ExitFailure;
        }
    }
    if (genealogyFile) {
        const std::string problem =
            WritePlot(genealogyFile->Fd(), PlotFormatFor(genealogyFile->Path()),
                      MakeGenealogyPicture(seed, options.shape, *family));
        if (!problem.empty()) {
            ReportError(Program,
                        "cannot draw " + QuoteArgument(genealogyFile->Path()) + ": " + problem);
            return ExitFailure;
        }
        if (!genealogyFile->Commit()) {
            ReportError(Program, genealogyFile->Message());
            return ExitFailure;
        }
    }
    return ExitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace gapeaks;
    return ProgramMain<TraceOptions>(
        {Program.data(), TraceUsage, TraceUsageHint}, argc, argv, [](const TraceOptions& options) {
            // The rows written so far are on standard output already; a stop
            // ends the trace there, also while it waits on a full pipe, and
            // the plot, not drawn, is not left behind.
            StopSignals::Install(StopSignals::Stops::EndAtOnce, Program.data());
            return Run(options);
        });
}
