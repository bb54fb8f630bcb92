#pragma once

#include "Limits.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// What the command line of gapeaks-trace asks for.
struct TraceOptions
{
    std::optional<std::uint32_t> seed; // none: seed from the clock
    std::int32_t generations = DefaultGenerations;
    SearchShape shape;                      // the variant of the search; the window's by default
    bool population = false;                // add the population column
    bool diversity = false;                 // add the diversity columns
    std::optional<std::string> plotFile;    // --plot FILE
    std::optional<std::string> matingsFile; // --matings FILE
    bool help = false;                      // print the usage and do nothing else
    bool version = false;                   // print the version and do nothing else

    // --genealogy FILE
    std::optional<std::string> genealogyFile;

    friend bool operator==(const TraceOptions&, const TraceOptions&) = default;

    // Reads the arguments after the program name, the strict way CommandLine
    // describes. On bad input gives one line naming the problem, without the
    // program name. With --help or --version nothing else is read.
    static std::variant<TraceOptions, std::string> Parse(std::span<const std::string_view> args);
};

// The full usage text for --help, lines ending in "\n".
std::string TraceUsage();

// The one-line reminder printed after a bad-input message.
std::string TraceUsageHint();

} // namespace gapeaks
