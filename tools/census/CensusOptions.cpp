#include "CensusOptions.h"

#include "CensusEngines.h"
#include "CommandLine.h"
#include "PlotFileName.h"
#include "QuoteArgument.h"
#include "SeedRange.h"
#include "ShapeOptions.h"
#include "ShapeText.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace gapeaks {

namespace {

// Whether two paths, as typed, name the same place ("out.csv", "./out.csv",
// "dir/../out.csv"). Links are not followed: two files through a link would
// still each be whole, only one would win.
bool SamePath(const std::string& a, const std::string& b)
{
    const auto normal = [](const std::string& path) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(path, error);
        return (error ? std::filesystem::path(path) : absolute).lexically_normal();
    };
    return normal(a) == normal(b);
}

constexpr std::string_view Program = "gapeaks-census";

// The options, what they set and what the help says of them: the one table
// that both the reading and the help come from.
void Declare(CommandLine& line, CensusOptions& options)
{
    line.AddValue("--seeds",
                  [&](std::string_view value) {
                      auto range = ReadSeedRange(value);
                      if (auto* problem = std::get_if<std::string>(&range)) {
                          return std::move(*problem);
                      }
                      options.firstSeed = std::get<SeedRange>(range).first;
                      options.lastSeed = std::get<SeedRange>(range).last;
                      return std::string();
                  },
                  {"FIRST:LAST", "run from the seeds FIRST to LAST, both included, each\n"
                                 "0 to 4294967295 (default 0:86399999)"});
    line.AddDecimal("--generations", MaxCensusGenerations,
                    [&](std::uint64_t generations) {
                        options.generations = static_cast<std::int32_t>(generations);
                    },
                    {"N", "generations each run breeds, 0 to 1000000 (default 100)"});
    AddShapeOptions(line, options.shape);
    line.AddDecimal(
        "--threads", MaxCensusThreads,
        [&](std::uint64_t threads) { options.threads = static_cast<unsigned>(threads); },
        {"N", "threads to run on, 1 to 256; 0, the default, uses one\n"
              "per processor core; more than the cores are cut to as\n"
              "many, which standard error notes; the output is the\n"
              "same for all"});
    line.AddPath("--runs", options.runsFile,
                 {"FILE", "also write one CSV row per run, in seed order, into FILE:\n"
                          "  seed,optimum_generation,best_x,best_fitness\n"
                          "optimum_generation is the first generation at fitness\n"
                          "1, empty when the run never got there; best_x and\n"
                          "best_fitness are those of the last generation"});
    line.AddPath("--plot", options.plotFile,
                 {"FILE", "also draw the census into FILE, which ends in .png or\n"
                          ".svg (any case) for a PNG or an SVG picture: the runs\n"
                          "at fitness 1, how far the mean best fitness stays\n"
                          "below 1, and where the other runs are stuck, against\n"
                          "generation, on a logarithmic axis past 36"});
}

} // namespace

// Which engine runs the census here, and how another is named.
std::string EngineLines()
{
    std::string keys;
    for (const CensusEngineInfo& e : CensusEngines()) {
        keys += (keys.empty() ? "" : ", ") + std::string(e.key);
    }
    return "Here the census runs " + EngineDescription(CensusEngine::Automatic) +
           ". GAPEAKS_CENSUS_ENGINE\n(" + keys +
           ") names another engine; one this processor\ncannot run is refused with "
           "status 2. Every engine writes the same bytes.\n\n";
}

std::string CensusUsage()
{
    return CommandLine::Usage<CensusOptions>(
        Program, Declare,
        "Runs the gapeaks genetic search once from every seed in a range, without a\n"
        "window, each run exactly as gapeaks-trace --seed runs it, and tells how the\n"
        "runs fare: generation by generation, how many have found the optimum, fitness\n"
        "1 at x = 0.5, and on which of the five peaks their best chromosomes stand. By\n"
        "default the range holds every seed the window can start from, the\n"
        "milliseconds of a day. One CSV row per generation, from the first population\n"
        "(0) on, goes to standard output:\n"
        "  generation,runs,at_optimum,mean_best_fitness,peak_0.1,peak_0.3,peak_0.5,"
        "peak_0.7,peak_0.9\n"
        "\n"
        "  runs               the runs counted, one per seed\n"
        "  at_optimum         runs whose best fitness is exactly 1\n"
        "  mean_best_fitness  the best fitness averaged over the runs, exactly, then\n"
        "                     rounded once\n"
        "  peak_0.1 ... 0.9   runs whose best chromosome's x lies in [0, 0.2),\n"
        "                     [0.2, 0.4), [0.4, 0.6), [0.6, 0.8) or [0.8, 1): on the\n"
        "                     peak at 0.1, 0.3, 0.5, 0.7 or 0.9\n",
        "The files of --runs and --plot must differ; they replace what FILE held only\n"
        "once the census has ended, and not at all when it failed. Progress goes to\n"
        "standard error while that is a terminal, and one line sums up at the end.\n"
        "SIGINT, SIGTERM or SIGHUP stops the census within a second; the output then\n"
        "covers the seeds from FIRST up to the last one that ran, with none missing.\n"
        "\n" +
            EngineLines() +
            "Options also take the form --seeds=FIRST:LAST and may each be given once.\n"
            "--help and --version are answered wherever they stand, --help first, and the\n"
            "rest of the line is then ignored. Exit status: 0 on success, 1 when an output\n"
            "cannot be written or memory or a thread is refused, 2 on bad arguments, 130,\n"
            "143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP.\n");
}

std::string CensusUsageHint()
{
    return CommandLine::UsageHint<CensusOptions>(Program, Declare);
}

std::variant<CensusOptions, std::string>
CensusOptions::Parse(std::span<const std::string_view> args)
{
    CensusOptions options;
    CommandLine line;
    Declare(line, options);

    if (auto problem = line.Parse(args, options.help, options.version)) {
        return *problem;
    }
    if (options.help || options.version) {
        return options; // nothing else was read: the rest keeps its defaults
    }
    if (std::string problem = ShapeProblem(options.shape); !problem.empty()) {
        return problem;
    }
    if (options.plotFile) {
        if (std::string problem = PlotFileProblem(*options.plotFile); !problem.empty()) {
            return "--plot: " + problem;
        }
    }
    if (options.runsFile && options.plotFile && SamePath(*options.runsFile, *options.plotFile)) {
        return "--runs and --plot name the same file " + QuoteArgument(*options.plotFile);
    }
    return options;
}

} // namespace gapeaks
