#pragma once

#include "CensusSweep.h"
#include "Limits.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

// The most seeds that --ioh writes: the analyzer holds them all in memory.
inline constexpr std::uint64_t MaxExportSeeds = 1000000;

// What the command line of gapeaks-census asks for.
struct CensusOptions
{
    std::uint32_t firstSeed = 0;                   // --seeds FIRST:LAST, inclusive,
    std::uint32_t lastSeed = ClockSeeds - 1;       // 0 <= FIRST <= LAST <= 4294967295
    std::int32_t generations = DefaultGenerations; // 0 .. MaxCensusGenerations
    bool generationsGiven = false;                 // --generations was on the line, not the default
    SearchShape shape;                    // the variant of the search; the window's by default
    unsigned threads = 0;                 // 0: all cores; else 1 .. MaxCensusThreads
    std::optional<std::string> runsFile;  // --runs FILE
    std::optional<std::string> plotFile;  // --plot FILE
    std::optional<std::string> tallyFile; // --tally FILE
    // --merge FILE...: no seeds run; the census is the sum of these tallies.
    std::vector<std::string> mergeFiles;
    // --compare A B: no seeds run; two runs files compared seed by seed.
    std::vector<std::string> compareFiles;
    // --- Fixed targets and the export of the runs ---
    std::vector<double> targets;        // --targets LIST: ascending, none twice
    std::optional<std::string> ertFile; // --ert FILE: running times to the targets
    std::optional<std::string> iohDir;  // --ioh DIR: the runs for the analyzer of the field
    // --- end of fixed targets ---
    bool diversity = false; // --diversity: the columns of the populations' diversity
    // --- resuming a stopped census ---
    // --resume TALLY: the seeds a stopped census did not run, with its
    // generations and settings; the output is that of the whole census.
    std::optional<std::string> resumeFile;
    // --- end of resuming ---
    // --- sweeps of settings ---
    // --sweep SETTINGS: the census of every combination of these settings' values.
    std::optional<CensusSweep> sweep;
    // --- end of sweeps ---
    bool help = false;    // print the usage and do nothing else
    bool version = false; // print the version and do nothing else

    friend bool operator==(const CensusOptions&, const CensusOptions&) = default;

    // Reads the arguments after the program name, the strict way CommandLine
    // describes. On bad input gives one line naming the problem, without the
    // program name. With --help or --version nothing else is read.
    static std::variant<CensusOptions, std::string> Parse(std::span<const std::string_view> args);
};

// The full usage text for --help, lines ending in "\n".
std::string CensusUsage();

// The one-line reminder printed after a bad-input message.
std::string CensusUsageHint();

} // namespace gapeaks
