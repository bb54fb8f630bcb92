// The readers of what people type, fed any text: a decimal number, a seed
// range or the settings of a variant. Each accepts exactly what a plain
// reading of its rule accepts, its value written out reads back to the same
// value, and what it refuses is told in one line.
//
// The first byte chooses the reader: 'd' a decimal number, its range chosen
// by the second byte; 's' a seed range; 'p' the settings of a variant in
// the table's order, separated by commas; 'k' the value of a setting of
// each kind, the setting chosen by the second byte. The rest is the text
// read.
#include "FuzzSupport.h"
#include "SettingRules.h"

#include "Decimal.h"
#include "Limits.h"
#include "SeedRange.h"
#include "ShapeText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace gapeaks {
namespace {

// The ranges the programs read numbers in, and some edges.
constexpr std::array<std::pair<std::uint64_t, std::uint64_t>, 8> Ranges = {{
    {0, std::numeric_limits<std::uint64_t>::max()},
    {0, MaxSeed},
    {1, MaxPlottedGenerations},
    {0, MaxCensusGenerations},
    {2, 256},
    {0, 0},
    {5, 5},
    {7, 3},
}};

// The rule read plainly: decimal digits only, leading zeros counting for
// nothing, a value from min to max.
std::optional<std::uint64_t> Plainly(std::string_view text, std::uint64_t min, std::uint64_t max)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t digit = text.find_first_not_of('0');
    const std::string_view digits = digit == std::string_view::npos ? "0" : text.substr(digit);
    const std::string most = std::to_string(max);
    if (digits.size() > most.size() || (digits.size() == most.size() && digits > most)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value >= min ? std::optional(value) : std::nullopt;
}

void CheckOneLine(std::string_view message)
{
    FuzzCheck(!message.empty() && message.find_first_of("\n\r") == std::string_view::npos,
              "a problem is told in one line");
}

void CheckDecimal(std::string_view text, std::uint64_t min, std::uint64_t max)
{
    const auto value = ParseDecimal(text, min, max);
    FuzzCheck(value == Plainly(text, min, max), "a decimal number reads as its digits say");
    if (min == 0) {
        FuzzCheck(ParseDecimal(text, max) == value, "a range from 0 reads alike either way");
    }
    if (value) {
        FuzzCheck(ParseDecimal(std::to_string(*value), min, max) == value,
                  "a decimal number written out reads back");
    } else {
        CheckOneLine(NotDecimalMessage(text, min, max));
    }
}

void CheckSeedRange(std::string_view text)
{
    const auto range = ReadSeedRange(text);
    const std::size_t colon = text.find(':');
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last;
    if (colon != std::string_view::npos) {
        first = Plainly(text.substr(0, colon), 0, MaxSeed);
        last = Plainly(text.substr(colon + 1), 0, MaxSeed);
    }
    const bool good = first && last && *first <= *last;
    const auto* seeds = std::get_if<SeedRange>(&range);
    FuzzCheck((seeds != nullptr) == good, "a seed range is two seeds, the first not above");
    if (seeds == nullptr) {
        CheckOneLine(std::get<std::string>(range));
        return;
    }
    FuzzCheck(seeds->first == *first && seeds->last == *last, "a seed range reads as it says");
    const auto again =
        ReadSeedRange(std::to_string(seeds->first) + ":" + std::to_string(seeds->last));
    FuzzCheck(std::get_if<SeedRange>(&again) != nullptr && std::get<SeedRange>(again) == *seeds,
              "a seed range written out reads back");
}

// Settings of every kind, on members of the shape that stand in for them,
// so that the readers of each kind are fuzzed whatever the table holds.
constexpr std::array<std::string_view, 3> Names = {"plain", "fancy", "odd-one"};
constexpr std::array KindSettings = {
    ShapeSetting::Integer<&SearchShape::populationSize>("size", "N", 2, 256, "rows"),
    ShapeSetting::UpToPopulation<&SearchShape::parents>("some", "K", 1, "of the rows"),
    ShapeSetting::Choice<&SearchShape::parents>("kind", "NAME", Names, "the kind of step"),
    ShapeSetting::Decimal<&SearchShape::elites>("rate", "R", 0, 1000, 3, "a rate"),
    ShapeSetting::Decimal<&SearchShape::elites>("wide", "W", 5, 2000000000, 2, "a wide one"),
};

// A setting's value read as its kind says, and written out in the form
// the programs write, which reads back to the same value.
void CheckSettingValue(const ShapeSetting& setting, std::string_view text)
{
    const auto read = ParseSettingValue(setting, text);
    const int* value = std::get_if<int>(&read);
    const auto plainly = PlainSetting(setting, text, SettingForm::Typed);
    FuzzCheck((value != nullptr) == plainly.has_value() && (!value || *value == *plainly),
              "a setting's value reads as its kind says");
    if (value == nullptr) {
        CheckOneLine(std::get<std::string>(read));
        return;
    }
    const std::string written = SettingValueText(setting, *value);
    FuzzCheck(PlainSetting(setting, written, SettingForm::Written) == *value,
              "a setting's value is written in the programs' form");
    FuzzCheck(ParseSettingValue(setting, written) == read, "a setting's value written reads back");
}

void CheckShape(std::string_view text)
{
    SearchShape shape;
    bool allRead = true;
    for (const ShapeSetting& setting : ShapeSettings()) {
        const std::size_t comma = text.find(',');
        const std::string_view value = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const auto plainly = PlainSetting(setting, value, SettingForm::Typed);
        const std::string problem = ReadShapeSetting(setting, value, shape);
        FuzzCheck(problem.empty() == plainly.has_value(), "a setting reads as its kind says");
        if (!problem.empty()) {
            CheckOneLine(problem);
            allRead = false;
            continue;
        }
        FuzzCheck(setting.Get(shape) == *plainly, "a setting reads its value");
    }
    if (!allRead) {
        return;
    }
    // Worded as settings that were given, and as defaults nobody typed.
    const auto option = [](const ShapeSetting& setting) { return OptionName(setting); };
    std::string problem;
    for (const ShapeWording& wording :
         {ShapeWording{option, [](const ShapeSetting&) { return std::string(); }},
          ShapeWording{option, [](const ShapeSetting&) { return std::string("the default"); }}}) {
        problem = ShapeProblem(shape, wording);
        FuzzCheck(problem.empty() == shape.IsValid() && shape.IsValid() == PlainlyFits(shape),
                  "the settings fit together exactly when the search runs them");
        if (!problem.empty()) {
            CheckOneLine(problem);
        }
    }
    if (!problem.empty()) {
        return;
    }
    // The note names each setting that differs from the window's: read
    // back over the window's, it gives the same search.
    const std::string note = ShapeNote(shape);
    SearchShape again;
    for (std::string_view rest = note; !rest.empty();) {
        const std::size_t end = rest.find(", ");
        const std::string_view item = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const std::size_t blank = item.find(' ');
        FuzzCheck(blank != std::string_view::npos, "the note names each setting with its value");
        bool known = false;
        for (const ShapeSetting& setting : ShapeSettings()) {
            if (setting.key == item.substr(0, blank)) {
                known = ReadShapeSetting(setting, item.substr(blank + 1), again).empty();
            }
        }
        FuzzCheck(known, "the note names settings by their keys");
    }
    FuzzCheck(again == shape, "the note read back gives the same search");
    FuzzCheck(SeedLine(7, shape) == "seed 7" + (note.empty() ? "" : ", " + note),
              "a seed's line names its search");
}

} // namespace
} // namespace gapeaks

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gapeaks;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) {
        return 0;
    }
    switch (input[0]) {
    case 'd':
        if (input.size() >= 2) {
            const auto& [min, max] = Ranges[static_cast<unsigned char>(input[1]) % Ranges.size()];
            CheckDecimal(input.substr(2), min, max);
        }
        break;
    case 's':
        CheckSeedRange(input.substr(1));
        break;
    case 'p':
        CheckShape(input.substr(1));
        break;
    case 'k':
        if (input.size() >= 2) {
            CheckSettingValue(
                KindSettings[static_cast<unsigned char>(input[1]) % KindSettings.size()],
                input.substr(2));
        }
        break;
    default:
        break;
    }
    return 0;
}
