/*
 * Reads the command line of the census into CensusOptions and writes its help. Declare is the
 * shared table of options: CensusUsage and CensusUsageHint make their texts from it, and Parse
 * hands it to ReadOptions together with Check. Declare's handlers judge one value at a time, while
 * Check judges the options against each other, which needs the whole line. Throughout, a problem
 * travels as a message in a string, and an empty string means that there is none.
 */
#include "CensusOptions.h"

#include "CensusCsv.h"
#include "CensusEngines.h"
#include "CensusTargets.h"
#include "CommandLine.h"
#include "OutputFile.h"
#include "PlotFileName.h"
#include "QuoteArgument.h"
#include "ReadOptions.h"
#include "SeedRange.h"
#include "ShapeOptions.h"
#include "ShapeText.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace gapeaks {

namespace {

constexpr std::string_view Program = "gapeaks-census";

// The runs file's columns as the help lists them: the run's four on the
// first line, then what the census ran, each line indented and broken
// after a comma within the help's width.
std::string RunsColumnsHelp()
{
    constexpr std::size_t Width = 58;
    constexpr std::string_view Indent = "  ";
    std::string_view header = RunsHeader();
    // Relies on the header ending in a newline; without one, the last column's name would lose a
    // letter.
    header.remove_suffix(1); // the newline
    std::string text;
    std::string line(Indent);
    int column = 0;
    while (!header.empty()) {
        // At the last name no comma is found: substr then takes all that is left, and the header
        // becomes empty, which ends the loop and leaves that name without a comma.
        const std::size_t comma = header.find(',');
        const std::string_view name = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::string field = std::string(name) + (header.empty() ? "" : ",");
        // Two reasons to break: the fifth column, which starts what the census ran, and a field
        // that would pass the width. The size test on the line keeps a field too long for any line
        // from leaving an empty one before it. A header "a,b,c,d,e" gives "a,b,c,d," and then "e",
        // each behind the indent.
        if (column == 4 || (line.size() > Indent.size() && line.size() + field.size() > Width)) {
            text += line + '\n';
            line = Indent;
        }
        line += field;
        ++column;
    }
    // The loop adds a line to the text only when the next one starts, so the last is still to be
    // added here.
    return text + line + '\n';
}

// The options, what they set and what the help says of them: the one table
// that both the reading and the help come from.
void Declare(CommandLine& line, CensusOptions& options)
{
    // The handlers below hold a reference to `options` and write into it as the values are read,
    // so it must live as long as `line` is in use. The default range ends at ClockSeeds - 1
    // because both ends are included.
    const std::string seedsHelp = "run from the seeds FIRST to LAST, both included, each\n"
                                  "0 to " +
                                  std::to_string(MaxSeed) +
                                  " (default 0:" + std::to_string(ClockSeeds - 1) + ")";
    line.AddValue("--seeds",
                  [&](std::string_view value) {
                      auto range = ReadSeedRange(value);
                      // A handler answers with the problem, or with an empty string when the value
                      // was taken. The options are set only after the whole value has been read,
                      // so a refused one leaves them as they were.
                      if (auto* problem = std::get_if<std::string>(&range)) {
                          return std::move(*problem);
                      }
                      options.firstSeed = std::get<SeedRange>(range).first;
                      options.lastSeed = std::get<SeedRange>(range).last;
                      return std::string();
                  },
                  {"FIRST:LAST", seedsHelp});
    const std::string generationsHelp = "generations each run breeds, 0 to " +
                                        std::to_string(MaxCensusGenerations) + " (default " +
                                        std::to_string(DefaultGenerations) + ")";
    // The limit is passed along so that the cast below keeps the value: MaxCensusGenerations has
    // to fit in 32 signed bits.
    line.AddDecimal("--generations", MaxCensusGenerations,
                    [&](std::uint64_t generations) {
                        options.generations = static_cast<std::int32_t>(generations);
                        // Kept apart from the number, as a typed value may equal the default. A
                        // comparison needs the difference: without a typed one it shows as many
                        // generations as the files ran.
                        options.generationsGiven = true;
                    },
                    {"N", generationsHelp});
    AddShapeOptions(line, options.shape);
    const std::string threadsHelp = "threads to run on, 1 to " + std::to_string(MaxCensusThreads) +
                                    "; 0, the default, uses one\n"
                                    "per processor core; more than the cores are cut to as\n"
                                    "many, which standard error notes; the output is the\n"
                                    "same for all";
    // Only the upper limit is given here, so 0 can be typed as well and means the same as leaving
    // the option out.
    line.AddDecimal(
        "--threads", MaxCensusThreads,
        [&](std::uint64_t threads) { options.threads = static_cast<unsigned>(threads); },
        {"N", threadsHelp});
    line.AddPath("--runs", options.runsFile,
                 {"FILE", "also write one CSV row per run, in seed order, into FILE:\n" +
                              RunsColumnsHelp() +
                              "optimum_generation is the first generation at fitness\n"
                              "1, empty when the run never got there; best_x and\n"
                              "best_fitness are those of the last generation; the\n"
                              "rest, the same on every row, say what the census ran"});
    line.AddPath("--plot", options.plotFile,
                 {"FILE", "also draw the census into FILE, which ends in .png or\n"
                          ".svg (any case) for a PNG or an SVG picture: the runs\n"
                          "at fitness 1, how far the mean best fitness stays\n"
                          "below 1, and where the other runs are stuck, against\n"
                          "generation, on a logarithmic axis past 36"});
    line.AddPath("--tally", options.tallyFile,
                 {"FILE", "also write the census's exact tally into FILE: its\n"
                          "seeds, generations and every count and exact sum of\n"
                          "the table and the picture, which --merge adds to the\n"
                          "tallies of other seeds"});
    line.AddPaths("--merge", options.mergeFiles,
                  {"FILE...", "run no seeds, but add up the tallies in the FILEs,\n"
                              "given in any order, whose seeds must together make one\n"
                              "range with none twice: the output is what one census\n"
                              "of that range writes, and --tally writes its tally"});
    // The list takes any number of files at this point; Check is what insists on two.
    line.AddPaths("--compare", options.compareFiles,
                  {"A B", "run no seeds, but compare two --runs files of the same\n"
                          "seeds, run under two settings: one row per generation,\n"
                          "how many seeds are at fitness 1 by then under both, the\n"
                          "first only, the second only and neither:\n"
                          "  generation,runs,both,first_only,second_only,neither\n"
                          "--generations says how many rows, by default as many\n"
                          "as the files ran; --plot draws them"});
    // --- Fixed targets and the export of the runs ---
    line.AddValue("--targets",
                  [&](std::string_view value) {
                      auto targets = ReadTargets(value);
                      if (auto* problem = std::get_if<std::string>(&targets)) {
                          return std::move(*problem);
                      }
                      // An empty list stands for no targets given, which is how CheckTargets finds
                      // an --ert without them.
                      options.targets = std::move(std::get<std::vector<double>>(targets));
                      return std::string();
                  },
                  {"LIST", "fitness targets from 0 to 1, comma-separated, such as\n"
                           "0.999,0.9995,1: add a column reached_<v> per target,\n"
                           "ascending, v in its shortest form, counting the runs\n"
                           "whose best fitness has been at least v at some\n"
                           "generation so far; the tally holds them"});
    line.AddPath("--ert", options.ertFile,
                 {"FILE", "also write the expected running time to each target\n"
                          "of --targets into FILE, one CSV row per target:\n"
                          "  target,runs,successes,ert_evaluations,ert_generations\n"
                          "the running times of all runs, each its first\n"
                          "generation g at the target or else all G generations,\n"
                          "as N + g x (N - E) evaluations, summed exactly and\n"
                          "divided by the successes, rounded once; empty when no\n"
                          "run reached the target"});
    // The limit on seeds is only told here. CheckTargets enforces it, since --seeds may come later
    // on the line than --ioh.
    line.AddPath("--ioh", options.iohDir,
                 {"DIR", "also write the runs into the new or empty folder DIR\n"
                         "in the JSON and data files that IOHanalyzer reads:\n"
                         "IOHprofiler_f1_gapeaks.json and\n"
                         "data_f1_gapeaks/IOHprofiler_f1_DIM8.dat, with each run's\n"
                         "best so far at generation 0 and wherever it improves;\n"
                         "at most " +
                             std::to_string(MaxExportSeeds) + " seeds"});
    // --- end of fixed targets ---
    line.AddFlag("--diversity", options.diversity,
                 {"", "add the columns mean_distinct, mean_distance and\n"
                      "mean_best_copies: the different values among a run's\n"
                      "rows, the genes in which a pair of its rows differs and\n"
                      "the rows that hold its best, each averaged exactly over\n"
                      "the runs, rounded once; every run then goes on to its\n"
                      "last generation, as its rows change after fitness 1\n"
                      "too; the tally holds them, and --plot draws them"});
    // --- resuming a stopped census ---
    line.AddPath("--resume", options.resumeFile,
                 {"TALLY", "go on with the census whose --tally TALLY wrote when it\n"
                           "was stopped: the seeds it did not run, with its\n"
                           "generations and settings; the table, --plot and --tally\n"
                           "are then those of the whole census, as if it had never\n"
                           "stopped, and --runs FILE, the stopped census's runs\n"
                           "file, is written again whole, its rows and then the new\n"
                           "ones. A census that was not stopped is written again"});
    // --- end of resuming ---
    // --- sweeps of settings ---
    line.AddValue("--sweep",
                  [&](std::string_view value) {
                      // This judges the text of the sweep alone. Whether its combinations are
                      // possible searches depends on the other settings given, so that waits for
                      // Check, when the whole line has been read.
                      auto sweep = CensusSweep::Parse(value);
                      if (auto* problem = std::get_if<std::string>(&sweep)) {
                          return std::move(*problem);
                      }
                      options.sweep = std::move(std::get<CensusSweep>(sweep));
                      return std::string();
                  },
                  {"SETTINGS", "run the census of every combination of the settings'\n"
                               "values in SETTINGS, 'population-size=40,50;mutations=1,2',\n"
                               "over the same seeds, the other settings as given; one\n"
                               "table: every setting of the search, then the census's\n"
                               "columns, a row per combination and generation; --plot\n"
                               "draws the runs at fitness 1 by the last generation\n"
                               "against one or two swept settings; with --merge, the\n"
                               "tallies of the combinations make the table"});
    // --- end of sweeps ---
}

// Which engine runs the census here, and how another is named.
std::string EngineLines()
{
    // The keys come from the table of engines, so that an engine added there appears in the help
    // without a change here.
    std::string keys;
    for (const CensusEngineInfo& e : CensusEngines()) {
        keys += (keys.empty() ? "" : ", ") + std::string(e.key);
    }
    // The widest lanes here, which a timing at the start may pass over.
    const std::string widest = EngineDescription(CensusEngine::Automatic);
    // The timing is mentioned only where there is a choice: if the automatic engine is already the
    // one that runs seeds one by one, nothing slower or faster is left to find.
    const std::string here =
        ResolveEngine(CensusEngine::Automatic) == CensusEngine::OneByOne
            ? "Here the census runs " + widest + ".\n"
            : "Here the census runs up to " + widest +
                  ",\nor fewer, or one at a time, where a timing at its start finds that faster.\n";
    return here + "GAPEAKS_CENSUS_ENGINE (" + keys +
           ") names\nanother engine; one this processor cannot run is refused with status 2.\n"
           "Every engine writes the same bytes.\n\n";
}

// --- Fixed targets and the export of the runs ---
// What --targets, --ert and --ioh refuse: running times without targets,
// targets for a merge, whose targets are those of its tallies, an export of
// runs that are not run or too many for the analyzer, and a folder that
// holds something already.
std::string CheckTargets(const CensusOptions& options, std::span<const std::string_view> args)
{
    // A merge is let through without --targets, as its tallies bring their own; the next check
    // even refuses the option there.
    if (options.ertFile && options.targets.empty() && options.mergeFiles.empty()) {
        return "--ert needs --targets: the running times are to its targets";
    }
    const bool merging = !options.mergeFiles.empty();
    const bool comparing = !options.compareFiles.empty();
    // Given looks at what was typed, not at the value stored, so an option is refused even when
    // its value is the default or leaves the options unchanged.
    if (merging && CommandLine::Given(args, "--targets")) {
        return "--targets cannot go with --merge: the targets are those of the tallies";
    }
    if (comparing) {
        for (const char* name : {"--targets", "--ert", "--ioh"}) {
            if (CommandLine::Given(args, name)) {
                return std::string(name) + " cannot go with --compare: a comparison runs no seeds";
            }
        }
    }
    if (options.iohDir) {
        if (merging) {
            return "--ioh cannot go with --merge: a tally holds no runs";
        }
        // Counted in 64 bits: the seeds 0 to 4294967295 are 4294967296, which in 32 bits would
        // wrap to 0 and pass the limit. The first seed must not be above the last, or the
        // difference would wrap as well.
        const std::uint64_t seeds = std::uint64_t{options.lastSeed} - options.firstSeed + 1;
        if (seeds > MaxExportSeeds) {
            return "--ioh: writes at most " + std::to_string(MaxExportSeeds) +
                   " seeds, which the analyzer holds in memory, not " + std::to_string(seeds);
        }
        // With an error_code the file system calls report failure by their result instead of
        // throwing, and the check goes by those results.
        std::error_code error;
        const std::filesystem::path dir(*options.iohDir);
        // symlink_status looks at a link itself, so a link that leads nowhere counts as existing
        // and is refused, as it is no folder. A link to an empty folder passes, since is_directory
        // and is_empty follow it. A folder that cannot be read is refused too, because is_empty
        // answers false on an error.
        if (std::filesystem::exists(std::filesystem::symlink_status(dir, error)) &&
            !(std::filesystem::is_directory(dir, error) && std::filesystem::is_empty(dir, error))) {
            return "--ioh: " + QuoteArgument(*options.iohDir) +
                   " exists and is not an empty folder";
        }
    }
    return {};
}
// --- end of fixed targets ---

// What the census refuses beside the search's settings: a picture it cannot
// write, two outputs in one file, and options that a merge or a comparison
// has no use for.
std::string Check(const CensusOptions& options, std::span<const std::string_view> args)
{
    // The name is judged before anything runs, so that a census is not spent on a picture that
    // could never be written. From here on the first problem found is the one reported; the order
    // of the checks decides which message a line with several mistakes gets.
    if (options.plotFile) {
        if (std::string problem = PlotFileProblem(*options.plotFile); !problem.empty()) {
            return "--plot: " + problem;
        }
    }
    // Each output file once: two outputs in one file would leave only one.
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"--runs", &options.runsFile},
        {"--plot", &options.plotFile},
        {"--tally", &options.tallyFile},
        {"--ert", &options.ertFile},
        {"--ioh", &options.iohDir}};
    for (std::size_t a = 0; a < std::size(files); ++a) {
        // Starting at a + 1 compares each pair once and no entry with itself; the five outputs
        // make ten pairs. The message names the two in the order of the table, whatever their
        // order on the command line.
        for (std::size_t b = a + 1; b < std::size(files); ++b) {
            const auto& first = *files[a].second;
            const auto& second = *files[b].second;
            if (first && second && NameTheSamePlace(*first, *second)) {
                return std::string(files[a].first) + " and " + files[b].first +
                       " name the same file " + QuoteArgument(*second);
            }
        }
    }
    // --- Fixed targets and the export of the runs ---
    if (std::string problem = CheckTargets(options, args); !problem.empty()) {
        return problem;
    }
    // --- end of fixed targets ---
    // The diversity counted is that of the tallies of a merge or a resumed
    // census; a comparison and a sweep count none.
    if (options.diversity) {
        // Each entry is an option and the reason it is refused, which ends the message. The same
        // shape of table serves the merge, the resumed census, the sweep and the comparison below.
        const std::pair<const char*, const char*> others[] = {
            {"--merge", "the columns are those of the tallies"},
            {"--resume", "the columns are those of the tally"},
            {"--compare", "a comparison runs no seeds"},
            {"--sweep", "a sweep counts the columns of every census"},
        };
        for (const auto& [name, why] : others) {
            if (CommandLine::Given(args, name)) {
                return std::string("--diversity cannot go with ") + name + ": " + why;
            }
        }
    }
    // A merge runs no seeds: what a census would be told of them comes from
    // the tallies, and runs' rows are not in them.
    if (!options.mergeFiles.empty()) {
        const std::pair<const char*, const char*> runOnly[] = {
            {"--seeds", "the seeds are those of the tallies"},
            {"--generations", "the generations are those of the tallies"},
            {"--threads", "a merge runs no seeds"},
            {"--runs", "a tally holds no rows of runs"},
        };
        for (const auto& [name, why] : runOnly) {
            // Asked of the typed line, as the stored values cannot tell: --seeds with the default
            // range leaves the same numbers as no --seeds, yet must be refused with a merge.
            if (CommandLine::Given(args, name)) {
                return std::string(name) + " cannot go with --merge: " + why;
            }
        }
        // A sweep's merge takes the settings its combinations ran on top of.
        for (const ShapeSetting& setting : ShapeSettings()) {
            // With --sweep the tallies are those of many searches, and a setting given beside it
            // is part of each of them, so it is let through here. The sweep's own checks below
            // still refuse a setting that is also swept.
            if (!options.sweep && CommandLine::Given(args, OptionName(setting))) {
                return OptionName(setting) +
                       " cannot go with --merge: the search is that of the tallies";
            }
        }
    }
    // --- resuming a stopped census ---
    // A resumed census is the one its tally describes: its seeds, its
    // generations and its settings, which no option may change.
    if (options.resumeFile) {
        // A vector, because the search's settings are appended behind the fixed entries and their
        // number is known only from ShapeSettings(). A setting added there is thus refused here
        // without a change to this list.
        std::vector<std::pair<std::string, const char*>> others = {
            {"--seeds", "the seeds are those of the tally"},
            {"--generations", "the generations are those of the tally"},
            {"--merge", "a resumed census runs seeds"},
            {"--compare", "a resumed census runs seeds"},
            {"--targets", "the targets are those of the tally"},
            {"--ioh", "its runs before the stop are not in the tally"},
        };
        for (const ShapeSetting& setting : ShapeSettings()) {
            others.emplace_back(OptionName(setting), "the search is that of the tally");
        }
        // Refusing --compare here also settles that pair for the comparison's checks further down,
        // whose list does not name --resume.
        for (const auto& [name, why] : others) {
            if (CommandLine::Given(args, name)) {
                return name + " cannot go with --resume: " + why;
            }
        }
        // The tally may be replaced by the whole census's, but no other
        // output may take its place.
        for (const auto& [name, file] :
             {std::pair{"--runs", &options.runsFile}, std::pair{"--plot", &options.plotFile}}) {
            // The outer star asks whether the option was given, the inner one takes its file name.
            // --tally is left out on purpose, as it may name the same file.
            if (*file && NameTheSamePlace(**file, *options.resumeFile)) {
                return std::string(name) +
                       " names the tally that --resume reads: " + QuoteArgument(**file);
            }
        }
    }
    // --- end of resuming ---
    // --- sweeps of settings ---
    // A sweep writes one table of many censuses: no file of one census's
    // runs or tally, and every combination is a search before any runs.
    if (options.sweep) {
        const std::pair<const char*, const char*> others[] = {
            {"--runs", "a sweep writes no runs"},
            {"--tally", "a sweep writes no tally"},
            {"--resume", "a sweep runs seeds"},
        };
        for (const auto& [name, why] : others) {
            if (CommandLine::Given(args, name)) {
                return std::string(name) + " cannot go with --sweep: " + why;
            }
        }
        // A setting both swept and given would have two sources for its value, and every
        // combination would override the given one.
        for (const SweptSetting& swept : options.sweep->Settings()) {
            if (CommandLine::Given(args, OptionName(*swept.setting))) {
                return OptionName(*swept.setting) + " cannot go with --sweep, which sweeps " +
                       std::string(swept.setting->key);
            }
        }
        // The picture has room for two swept settings at most.
        // 'population-size=40,50;mutations=1,2' sweeps two, in four combinations, and can be
        // drawn; a third setting makes --plot an error, while the table has no such limit here.
        if (options.plotFile && options.sweep->Settings().size() > 2) {
            return "--plot draws a sweep of one or two settings, not " +
                   std::to_string(options.sweep->Settings().size());
        }
        // Judged last among the sweep's checks, on top of the settings given. As a swept setting
        // that was also typed has been refused above, the callback answers true only for settings
        // outside the sweep.
        if (std::string problem =
                options.sweep->Problem(options.shape,
                                       [&](const ShapeSetting& setting) {
                                           return CommandLine::Given(args, OptionName(setting));
                                       });
            !problem.empty()) {
            return "--sweep: " + problem;
        }
    }
    // --- end of sweeps ---
    // A comparison reads two runs files; it runs nothing and counts no tally.
    if (!options.compareFiles.empty()) {
        // Must stay ahead of the check of --plot below, which reads entries 0 and 1 without asking
        // for the size.
        if (options.compareFiles.size() != 2) {
            return "--compare: takes two runs files, not " +
                   std::to_string(options.compareFiles.size());
        }
        // What is not listed stays allowed: --generations sets the number of rows and --plot draws
        // them. The options on targets, the export and --diversity have been refused further up.
        std::vector<std::pair<std::string, const char*>> others = {
            {"--seeds", "the seeds are those of the files"},
            {"--threads", "a comparison runs no seeds"},
            {"--runs", "a comparison runs no seeds"},
            {"--tally", "a comparison counts no census"},
            {"--merge", "a comparison adds up no tallies"},
        };
        for (const ShapeSetting& setting : ShapeSettings()) {
            others.emplace_back(OptionName(setting),
                                "the settings are those the files were run with");
        }
        for (const auto& [name, why] : others) {
            if (CommandLine::Given(args, name)) {
                return std::string(name) + " cannot go with --compare: " + why;
            }
        }
        // A picture under the name of either input would replace the runs file that it was drawn
        // from.
        if (options.plotFile && (NameTheSamePlace(*options.plotFile, options.compareFiles[0]) ||
                                 NameTheSamePlace(*options.plotFile, options.compareFiles[1]))) {
            return "--plot names a file that --compare reads: " + QuoteArgument(*options.plotFile);
        }
    }
    return {};
}

} // namespace

// The text is put together at run time: the options come from Declare, the limits from their
// constants, the columns from CensusColumns() as they are without further options, and the engines
// from this processor. Two machines may therefore show different help.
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
        "(0) on, goes to standard output:\n" +
            CensusColumnsHelp(CensusColumns()),
        "The files of --runs, --plot and --tally must differ; they replace what FILE\n"
        "held only once the census has ended, and not at all when it failed. Progress\n"
        "goes to standard error while that is a terminal, and one line sums up at the\n"
        "end. SIGINT, SIGTERM or SIGHUP stops the census within a second; the output\n"
        "then covers the seeds from FIRST up to the last one that ran, with none\n"
        "missing, and so does the tally: the rest of the seeds, run with --tally, merge\n"
        "with it into the whole census.\n"
        "\n"
        "A merge takes no --seeds, --generations, --threads or --runs. It refuses,\n"
        "with status 1 and nothing written, a tally that cannot be read, is empty,\n"
        "damaged or truncated, is of a format version it does not know, or of other\n"
        "generations or another search than the rest, and seeds that leave a gap or\n"
        "overlap.\n"
        "\n"
        "A comparison takes only --generations and --plot besides. It refuses, with\n"
        "status 1 and nothing written, files that are not runs files of this program,\n"
        "are damaged, cover different seeds or ran other generations, and more\n"
        "--generations than they ran. A runs file written before the files named\n"
        "their generations and settings is still read, and standard error says so.\n"
        "\n"
        "A resumed census takes --threads, --runs, --plot and --tally besides; its\n"
        "seeds, generations and settings are those of its tally, which --tally may\n"
        "replace. It refuses, with status 1 and nothing written, a tally that a merge\n"
        "would refuse, and a runs file that does not hold exactly the tally's runs.\n"
        "\n" +
            EngineLines() +
            "Options also take the form --seeds=FIRST:LAST and may each be given once.\n"
            "--help and --version are answered wherever they stand, --help first, and the\n"
            "rest of the line is then ignored. Exit status: 0 on success, 1 when an output\n"
            "cannot be written, a tally does not merge, or memory or a thread is refused, 2\n"
            "on bad arguments, 130, 143 or 129 when stopped by SIGINT, SIGTERM or SIGHUP.\n");
}

// Goes through the same Declare as the full help, so that the hint and the options that are read
// cannot drift apart.
std::string CensusUsageHint()
{
    return CommandLine::UsageHint<CensusOptions>(Program, Declare);
}

// Gives either the options or the message that refuses them, so the caller has to ask which of the
// two it holds. Declare fills in the values and Check then looks at them together; a new option
// needs its entry in the first and, if it does not go with every mode, its refusals in the second.
std::variant<CensusOptions, std::string>
CensusOptions::Parse(std::span<const std::string_view> args)
{
    return ReadOptions<CensusOptions>(args, Declare, Check);
}

} // namespace gapeaks
