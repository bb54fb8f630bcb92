#pragma once

#include "CompareTally.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// The paired comparison's table: a header line and one row per generation.
std::string_view CompareHeader();
void AppendCompareRow(const CompareRow& row, std::string& out);

// What a runs file covers, as each of its rows ends: the generations each run
// had and the settings of the search.
struct RunsCover
{
    std::int32_t generations = 0;
    SearchShape shape;

    friend bool operator==(const RunsCover&, const RunsCover&) = default;
};

// One row of a runs file, as gapeaks-census --runs writes it.
struct RunsRow
{
    std::uint32_t seed = 0;
    std::int32_t optimum = -1;      // the first generation at fitness 1, or -1
    std::uint8_t best = 0;          // the value of the best at the last generation
    std::optional<RunsCover> cover; // none in a file of the early form
};

// The two forms of a runs file: its rows as the census writes them, each
// ending in what the file covers, or as it wrote them before they did.
enum class RunsForm {
    Covered,
    Early,
};

// The form of a runs file by its first line, without the newline; nothing
// when that is no header of a runs file.
std::optional<RunsForm> ReadRunsHeader(std::string_view line);

// Reads a row of a file of `form`, without its newline: the row, or when it
// is not one that gapeaks-census could have written, what is wrong with it
// ("seed '007' has a leading zero, which the census never writes"). Every
// field must be as the census writes it: whole numbers in decimal without a
// leading zero, within the census's limits, best_x and best_fitness those of
// one value of the grid, and a run whose last best is at fitness 1 got there
// at some generation. What a covered row says of its run must hold too: a
// search the census runs, a first generation at fitness 1 within the
// generations, and with an elite a run that stays at fitness 1.
std::variant<RunsRow, std::string> ReadRunsRow(std::string_view line, RunsForm form);

// Of a row read in the early form, what keeps it from ending in `cover`, or
// "": a reader that has seen a file's rows end alike reads only the rest of
// each, and checks it against what they said.
std::string RunsCoverProblem(const RunsRow& row, const RunsCover& cover);

} // namespace gapeaks
