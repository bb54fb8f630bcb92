/*
 * Turns a sweep such as "a=1,2;b=3" into a list of settings with their values, and expands it into
 * one search shape per combination. Parse checks only the text, one setting at a time; whether the
 * values go together is left to Problem, which tries every combination over a base shape. Errors
 * come back as text, an empty string from Problem meaning none. The header and row functions at
 * the end both walk ShapeSettings(), so the setting columns of a table line up with its cells.
 */
#include "CensusSweep.h"

#include "CensusColumns.h"
#include "CensusCsv.h"
#include "QuoteArgument.h"
#include "ShapeText.h"

#include <algorithm>
#include <functional>

namespace gapeaks {

namespace {

std::string SettingKeys()
{
    std::string keys;
    for (const ShapeSetting& setting : ShapeSettings()) {
        keys += (keys.empty() ? "" : ", ") + std::string(setting.key);
    }
    return keys;
}

// The pieces of `text` between the separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        // "1,,2" gives "1", "" and "2", and an empty text gives one empty piece, never none. The
        // pieces are views into the caller's characters and must not outlive them.
        const std::size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

} // namespace

std::variant<CensusSweep, std::string> CensusSweep::Parse(std::string_view given)
{
    CensusSweep sweep;
    for (const std::string_view part : Split(given, ';')) {
        // Only the first '=' divides the part; a later one stays in the values. An empty part, as
        // after a trailing ';', has no '=' and is refused here.
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == part.size()) {
            return QuoteArgument(part) + " is not SETTING=VALUE,VALUE...";
        }
        const std::string_view key = part.substr(0, equals);
        const ShapeSetting* setting = FindShapeSetting(key);
        if (setting == nullptr) {
            return QuoteArgument(key) + " is not a setting of the search (" + SettingKeys() + ")";
        }
        for (const SweptSetting& before : sweep.settings_) {
            if (before.setting == setting) {
                return std::string(key) + " is swept twice";
            }
        }
        SweptSetting swept{setting, {}};
        for (const std::string_view text : Split(part.substr(equals + 1), ',')) {
            const auto value = ParseSettingValue(*setting, text);
            if (const auto* problem = std::get_if<std::string>(&value)) {
                return std::string(key) + ": " + *problem;
            }
            const int packed = std::get<int>(value);
            // Values are compared once parsed, so two spellings of the same value count as a
            // repeat, which would otherwise yield the same combination twice.
            if (std::find(swept.values.begin(), swept.values.end(), packed) != swept.values.end()) {
                return std::string(key) + ": " + SettingValueText(*setting, packed) +
                       " is given twice";
            }
            swept.values.push_back(packed);
        }
        sweep.settings_.push_back(std::move(swept));
    }
    return sweep;
}

std::vector<SearchShape> CensusSweep::Combinations(const SearchShape& base) const
{
    // Each setting multiplies the list by its number of values: a=1,2 then b=3,4 gives (1,3),
    // (1,4), (2,3), (2,4), the last setting changing fastest. With no settings the result is the
    // base alone.
    std::vector<SearchShape> shapes = {base};
    for (const SweptSetting& swept : settings_) {
        std::vector<SearchShape> more;
        for (const SearchShape& shape : shapes) {
            for (const int value : swept.values) {
                SearchShape next = shape;
                swept.setting->Set(next, value);
                more.push_back(next);
            }
        }
        shapes = std::move(more);
    }
    return shapes;
}

std::string CensusSweep::Problem(const SearchShape& base,
                                 const std::function<bool(const ShapeSetting&)>& given) const
{
    const auto swept = [this](const ShapeSetting& setting) {
        // Settings match by address, so the wording must be handed the very entry that Parse
        // found; a copy would count as not swept.
        return std::any_of(settings_.begin(), settings_.end(),
                           [&](const SweptSetting& s) { return s.setting == &setting; });
    };
    const ShapeWording wording{
        [&](const ShapeSetting& setting) {
            return swept(setting) ? std::string(setting.key) : OptionName(setting);
        },
        [&](const ShapeSetting& setting) {
            return swept(setting) || given(setting) ? std::string() : std::string("the default");
        }};
    // Stops at the first combination with a problem, in the order of Combinations.
    for (const SearchShape& shape : Combinations(base)) {
        if (std::string problem = ShapeProblem(shape, wording); !problem.empty()) {
            return "the combination " + CombinationName(*this, shape) + " is no search: " + problem;
        }
    }
    return {};
}

std::string SweepHeader(const CensusColumns& columns)
{
    std::string header;
    for (const ShapeSetting& setting : ShapeSettings()) {
        header += SettingColumn(setting.key) + ",";
    }
    return header + std::string(CensusHeader(columns));
}

void AppendSweepSettings(const SearchShape& shape, std::string& out)
{
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (SettingApplies(setting, shape)) {
            out += SettingValueText(setting, setting.Get(shape));
        }
        // The comma is written even when the setting does not apply: the empty cell keeps later
        // columns under their headings, and the last comma leads on to the census columns.
        out += ',';
    }
}

std::string CombinationName(const CensusSweep& sweep, const SearchShape& shape)
{
    std::string name;
    for (const SweptSetting& swept : sweep.Settings()) {
        name += (name.empty() ? "" : ", ") + std::string(swept.setting->key) + " " +
                SettingValueText(*swept.setting, swept.setting->Get(shape));
    }
    return name;
}

} // namespace gapeaks
