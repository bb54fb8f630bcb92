#pragma once

#include "CompareTally.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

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

// Reads a row, without its newline: the row, or when it is not one that
// gapeaks-census could have written, what is wrong with it ("seed '007' has
// a leading zero"). Every field must be as the census writes it: whole
// numbers in decimal without a leading zero, the generation within the
// census's limit, best_x and best_fitness those of one value of the grid,
// and a run whose last best is at fitness 1 got there at some generation.
std::variant<RunsRow, std::string> ReadRunsRow(std::string_view line);

} // namespace gapeaks
