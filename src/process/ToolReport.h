#pragma once

#include <string_view>

namespace gapeaks {

// The exit statuses both tools use.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;      // output could not be written
inline constexpr int ExitBadArguments = 2; // nothing was run

// Says "<program>: <message>" on standard error, as one line. False when
// standard error cannot take it.
bool ReportError(std::string_view program, std::string_view message);

// The same for what is no error: a summary, or where a stopped run ended.
// Standard error is where a tool talks; standard output carries its data.
bool ReportNote(std::string_view program, std::string_view message);

// A rejected command line: the problem, then the one-line usage hint, on
// standard error. Returns ExitBadArguments.
int ReportBadArguments(std::string_view program, std::string_view problem, std::string_view hint);

// Writes `text` (the help, the version) whole to standard output and closes
// it. Returns ExitSuccess, or ExitFailure after saying why.
int PrintToStandardOutput(std::string_view program, std::string_view text);

// "<program> <version>", as --version answers it, the same way.
int PrintVersion(std::string_view program);

} // namespace gapeaks
