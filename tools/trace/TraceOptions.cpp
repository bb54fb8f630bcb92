/*
 * Turns the arguments of the trace tool into a TraceOptions, or into a one-line message saying
 * what is wrong with them. Declare binds each option to the field it sets and to its help text;
 * Parse passes it to ReadOptions, and the two usage functions pass the same Declare to
 * CommandLine, so the help and the reading cannot list different options. Check adds the rules
 * that one declaration cannot express, because they compare options with each other or look into a
 * file name.
 */
#include "TraceOptions.h"

#include "CommandLine.h"
#include "Limits.h"
#include "OutputFile.h"
#include "PlotFileName.h"
#include "QuoteArgument.h"
#include "ReadOptions.h"
#include "ShapeOptions.h"

#include <optional>
#include <utility>

namespace gapeaks {

namespace {

// Goes only to the two usage functions. Parse does not pass it on, in keeping with messages that
// leave the program name out.
constexpr std::string_view Program = "gapeaks-trace";

// The options, what they set and what the help says of them: the one table
// that both the reading and the help come from.
void Declare(CommandLine& line, TraceOptions& options)
{
    const std::string seedHelp = "seed the random source with N, 0 to " + std::to_string(MaxSeed) +
                                 "; without it\n"
                                 "the seed is the UTC time of day in milliseconds, printed on\n"
                                 "standard error as \"seed N\" so the run can be repeated";
    // The setter holds options by reference, so options must outlive any reading done through
    // line. The narrowing cast keeps the value as long as MaxSeed fits in 32 bits. An absent
    // option leaves the field empty, which keeps "no seed" distinct from --seed 0.
    line.AddDecimal("--seed", MaxSeed,
                    [&](std::uint64_t seed) { options.seed = static_cast<std::uint32_t>(seed); },
                    {"N", seedHelp});
    const std::string generationsHelp = "generations to breed, 0 to " +
                                        std::to_string(MaxTraceGenerations) + " (default " +
                                        std::to_string(DefaultGenerations) + ")";
    line.AddDecimal("--generations", MaxTraceGenerations,
                    [&](std::uint64_t generations) {
                        // MaxTraceGenerations has to fit a signed 32-bit integer for this cast to
                        // keep the value.
                        options.generations = static_cast<std::int32_t>(generations);
                    },
                    {"N", generationsHelp});
    AddShapeOptions(line, options.shape);
    line.AddFlag("--population", options.population,
                 {"", "add a column with the encoded chromosomes (0 to 255), one\n"
                      "per row of the population"});
    line.AddFlag("--diversity", options.diversity,
                 {"", "add three columns after mean_fitness: the distinct values\n"
                      "among the rows, the mean Hamming distance over the pairs of\n"
                      "rows (0 to 8) and the rows that are copies of the best;\n"
                      "with --plot, the picture draws them in a panel of its own"});
    line.AddPath("--matings", options.matingsFile,
                 {"FILE", "also write one CSV row per mating of every step into\n"
                          "FILE, the draws of each and what they made:\n"
                          "  generation,row,parent_a,parent_b,cut,flips,first,second\n"
                          "FILE is replaced only once the whole run has been written"});
    // The generation limit is taken from its constant, but the 300 of the logarithmic axis is
    // typed into the text and must be kept in step with the drawing by hand.
    const std::string plotHelp = "also draw the run into FILE: the best and the mean fitness\n"
                                 "and the best chromosome's x among the five peaks, against\n"
                                 "generation, with the first generation at fitness 1 marked;\n"
                                 "FILE ends in .png or .svg (any case) for a PNG or an SVG\n"
                                 "picture; at most " +
                                 std::to_string(MaxPlottedGenerations) +
                                 " generations, on a logarithmic\n"
                                 "axis past 300; FILE is replaced only once the whole run\n"
                                 "has been written";
    line.AddPath("--plot", options.plotFile, {"FILE", plotHelp});
    const std::string genealogyHelp =
        "also draw the run's family into FILE: generation across,\n"
        "rank position down, a line from each row to each parent\n"
        "drawn for it (thin when it gave no gene), the last best in\n"
        "red, its ancestors dark, those holding its genes bold; FILE\n"
        "ends in .png or .svg; at most " +
        std::to_string(MaxGenealogyGenerations) +
        " generations; FILE is\n"
        "replaced only once the whole run has been written";
    line.AddPath("--genealogy", options.genealogyFile, {"FILE", genealogyHelp});
}

// What the trace refuses beside the search's settings: a picture it cannot
// write, or of more generations than it draws, and two outputs in one file.
std::string Check(const TraceOptions& options, std::span<const std::string_view>)
{
    // The first problem found is the one returned, so the order of these tests decides the
    // message: a bad plot file name is reported before a clash of files or too many generations.
    if (options.plotFile) {
        if (std::string problem = PlotFileProblem(*options.plotFile); !problem.empty()) {
            return "--plot: " + problem;
        }
    }
    // Each output replaces its file when the run is done, so with a shared file one result would
    // overwrite the other.
    if (options.plotFile && options.matingsFile &&
        NameTheSamePlace(*options.plotFile, *options.matingsFile)) {
        return "--plot and --matings name the same file " + QuoteArgument(*options.matingsFile);
    }
    if (options.genealogyFile) {
        if (std::string problem = PlotFileProblem(*options.genealogyFile); !problem.empty()) {
            return "--genealogy: " + problem;
        }
        // Pointers to the optionals avoid copying the names: *other is the optional, which may be
        // empty, and **other the file name. The plot and matings pair was compared above, so these
        // two complete the three possible pairs.
        const std::pair<const std::optional<std::string>*, std::string_view> others[] = {
            {&options.plotFile, "--plot"}, {&options.matingsFile, "--matings"}};
        for (const auto& [other, name] : others) {
            if (*other && NameTheSamePlace(**other, *options.genealogyFile)) {
                return std::string(name) + " and --genealogy name the same file " +
                       QuoteArgument(*options.genealogyFile);
            }
        }
        // Tests the final value, so the default count is held to the limit as well when
        // --generations was not given. A run of exactly MaxGenealogyGenerations is accepted.
        if (options.generations > MaxGenealogyGenerations) {
            return "--genealogy: draws at most " + std::to_string(MaxGenealogyGenerations) +
                   " generations, not " + std::to_string(options.generations);
        }
    }
    // Comes after the genealogy tests, so a count too large for both pictures is reported under
    // --genealogy.
    if (options.plotFile && options.generations > MaxPlottedGenerations) {
        return "--plot: draws at most " + std::to_string(MaxPlottedGenerations) +
               " generations, not " + std::to_string(options.generations);
    }
    // An empty string means no objection, the convention PlotFileProblem follows above.
    return {};
}

} // namespace

std::string TraceUsage()
{
    // The column list is typed out here while the header row comes from TraceHeader, so a change
    // of columns has to be made in both places.
    return CommandLine::Usage<TraceOptions>(
        Program, Declare,
        "Runs the gapeaks genetic search without a window and writes one CSV row for\n"
        "the first population and one after each generation on standard output:\n"
        "  generation,best_x,best_fitness,mean_fitness[,distinct,mean_distance,\n"
        "  best_copies][,population]\n",
        "Options also take the form --seed=N and may each be given once. --help and\n"
        "--version are answered wherever they stand, --help first, and the rest of\n"
        "the line is then ignored. Exit status: 0 on success, 1 when the output or\n"
        "the seed line cannot be written, 2 on bad arguments.\n");
}

std::string TraceUsageHint()
{
    return CommandLine::UsageHint<TraceOptions>(Program, Declare);
}

std::variant<TraceOptions, std::string> TraceOptions::Parse(std::span<const std::string_view> args)
{
    return ReadOptions<TraceOptions>(args, Declare, Check);
}

} // namespace gapeaks
