#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

// gapeaks-census --compare FIRST SECOND: reads two runs files of the same
// seeds, as --runs writes them, and writes one row per generation 0 to
// `generations` (by default those the files ran) on standard output, how many
// of the seeds are at fitness 1 by then under both, the first only, the
// second only and neither; with plotFile, draws that too. Files that are not
// runs files, are damaged, cover different seeds or other generations, or
// fewer generations than asked for, end it with one line and status 1,
// before anything is written. Returns the exit status.
int RunCompare(std::string_view program, const std::string& first, const std::string& second,
               std::optional<std::int32_t> generations, const std::optional<std::string>& plotFile);

} // namespace gapeaks
