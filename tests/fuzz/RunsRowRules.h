#pragma once

// The rows of a runs file as gapeaks-census --runs writes them, for the fuzz
// targets of the readers of those files: the text of a row, and whether a
// line is one that the census can write at all, in either form of the file.

#include "FuzzSupport.h"
#include "SettingRules.h"

#include "CompareCsv.h"
#include "Fitness.h"
#include "Limits.h"
#include "ShapeText.h"
#include "Shortest.h"
#include "ValueTexts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

template <class Number> void AppendNumber(std::string& text, Number value)
{
    char digits[MaxNumberText];
    text.append(digits, WriteShortest(digits, value));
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
    const ValueText& best = ValueTexts()[row.best];
    text += ',' + best.x + ',' + best.fitness;
    if (row.cover) {
        text += ',';
        AppendNumber(text, row.cover->generations);
        for (const ShapeSetting& setting : ShapeSettings()) {
            text += ',' + SettingValueText(setting, setting.Get(row.cover->shape));
        }
    }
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

inline std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos;) {
        fields.push_back(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    fields.push_back(line);
    return fields;
}

// Whether the census can write the line as a row of a file of `form`: a
// seed, the generation at which the run first reached fitness 1 (given
// whenever its best at the end is at fitness 1), and the x and fitness of one
// value; in a covered file then the generations, which the first generation
// at fitness 1 is within, and the settings of a search the census runs, each
// as the census writes its kind and within its range, keeping the rules
// between them; and with an elite a run at fitness 1 ends there.
inline bool CensusWrites(std::string_view line, RunsForm form)
{
    const std::vector<std::string_view> fields = Fields(line);
    const std::size_t settings = ShapeSettings().size();
    if (fields.size() != (form == RunsForm::Covered ? 5 + settings : 4)) {
        return false;
    }
    const std::string_view optimumText = fields[1];
    const auto optimum = Written(optimumText, static_cast<std::uint64_t>(MaxCensusGenerations));
    if (!Written(fields[0], MaxSeed) || (!optimumText.empty() && !optimum)) {
        return false;
    }
    std::optional<bool> atOne;
    for (std::size_t v = 0; v < ValueTexts().size(); ++v) {
        if (fields[2] == ValueTexts()[v].x && fields[3] == ValueTexts()[v].fitness) {
            atOne = GridFitness()[v] == 1.0;
        }
    }
    if (!atOne || (*atOne && !optimum)) {
        return false;
    }
    if (form == RunsForm::Early) {
        return true;
    }
    const auto generations = Written(fields[4], static_cast<std::uint64_t>(MaxCensusGenerations));
    if (!generations || (optimum && *optimum > *generations)) {
        return false;
    }
    SearchShape shape;
    for (std::size_t s = 0; s < settings; ++s) {
        const ShapeSetting& setting = ShapeSettings()[s];
        const auto value = PlainSetting(setting, fields[5 + s], SettingForm::Written);
        if (!value) {
            return false;
        }
        setting.Set(shape, *value);
    }
    if (!PlainlyFits(shape)) {
        return false;
    }
    return !(optimum && shape.elites > 0 && !*atOne);
}

// The row read from a line of a file of `form`: accepted exactly when the
// census can write the line, saying what it covers exactly in a covered
// file, and then written out again to the same bytes; refused with a reason.
inline std::optional<RunsRow> CheckedRow(std::string_view line, RunsForm form)
{
    auto read = ReadRunsRow(line, form);
    const RunsRow* row = std::get_if<RunsRow>(&read);
    FuzzCheck((row != nullptr) == CensusWrites(line, form),
              "a row is read exactly when the census can write it");
    if (!row) {
        FuzzCheck(!std::get<std::string>(read).empty(), "a refused row says why");
        return std::nullopt;
    }
    FuzzCheck(row->cover.has_value() == (form == RunsForm::Covered),
              "a row says what it covers exactly in a covered file");
    FuzzCheck(TextOf(*row) == line, "a row is written out again to the same bytes");
    return *row;
}

} // namespace gapeaks
