#pragma once

// The rows of a runs file as gapeaks-census --runs writes them, for the fuzz
// targets of the readers of those files: the text of a row, and whether a
// line is one that the census can write at all.

#include "FuzzSupport.h"

#include "CompareCsv.h"
#include "Fitness.h"
#include "Limits.h"
#include "Shortest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

template <class Number> void AppendNumber(std::string& text, Number value)
{
    char digits[MaxNumberText];
    text.append(digits, WriteShortest(digits, value));
}

// "x,fitness" of each value, as the rows end.
inline const std::array<std::string, 256>& BestText()
{
    static const std::array<std::string, 256> text = [] {
        std::array<std::string, 256> columns;
        for (std::size_t v = 0; v < columns.size(); ++v) {
            AppendNumber(columns[v], static_cast<double>(v) / 256);
            columns[v] += ',';
            AppendNumber(columns[v], GridFitness()[v]);
        }
        return columns;
    }();
    return text;
}

// The row as the census writes it, without its newline.
inline std::string TextOf(const RunsRow& row)
{
    std::string text;
    AppendNumber(text, row.seed);
    text += ',';
    if (row.optimum >= 0) {
        AppendNumber(text, row.optimum);
    }
    text += ',';
    text += BestText()[row.best];
    return text;
}

// A whole number as the census writes one: decimal digits, no leading zero.
inline std::optional<std::uint64_t> Written(std::string_view text, std::uint64_t max)
{
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string_view::npos ||
        (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= max ? std::optional(value) : std::nullopt;
}

// Whether the census can write the line as a row: a seed, the generation at
// which the run first reached fitness 1 (within the census's generations,
// and given whenever its best at the end is at fitness 1), and the x and
// fitness of one value.
inline bool CensusWrites(std::string_view line)
{
    const std::size_t comma = line.find(',');
    const std::size_t second = line.find(',', comma == std::string_view::npos ? comma : comma + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    const std::string_view optimum = line.substr(comma + 1, second - comma - 1);
    if (!Written(line.substr(0, comma), MaxSeed) ||
        (!optimum.empty() && !Written(optimum, static_cast<std::uint64_t>(MaxCensusGenerations)))) {
        return false;
    }
    const std::string_view best = line.substr(second + 1);
    for (std::size_t v = 0; v < BestText().size(); ++v) {
        if (best == BestText()[v]) {
            return !optimum.empty() || GridFitness()[v] != 1.0;
        }
    }
    return false;
}

// The row read from a line: accepted exactly when the census can write the
// line, and then written out again to the same bytes.
inline std::optional<RunsRow> CheckedRow(std::string_view line)
{
    const auto row = ReadRunsRow(line);
    FuzzCheck(row.has_value() == CensusWrites(line),
              "a row is read exactly when the census can write it");
    if (row) {
        FuzzCheck(TextOf(*row) == line, "a row is written out again to the same bytes");
    }
    return row;
}

} // namespace gapeaks
