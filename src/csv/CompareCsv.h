#pragma once

#include "CompareTally.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

// The paired comparison's table: a header line and one row per generation.
std::string_view CompareHeader();
void AppendCompareRow(const CompareRow& row, std::string& out);

// One row of a runs file, as gapeaks-census --runs writes it.
struct RunsRow
{
    std::uint32_t seed = 0;
    std::int32_t optimum = -1; // the first generation at fitness 1, or -1
    std::uint8_t best = 0;     // the value of the best at the last generation
};

// Reads a row, without its newline; nothing when it is not one that
// gapeaks-census could have written: every field in its form, and best_x
// and best_fitness those of one value of the grid.
std::optional<RunsRow> ReadRunsRow(std::string_view line);

} // namespace gapeaks
