/*
 * Turns the settings of a SearchShape into text and numbers and back, led throughout by a table of
 * ShapeSetting entries. Typed text goes through ParseSettingValue, and ReadShapeSetting stores the
 * result in a shape. ShapeProblem then judges the shape as a whole, because a limit set by the
 * population size and the rules between settings cannot be checked one value at a time. In all of
 * this a value is one packed int; a Decimal is counted in units of its last allowed decimal place.
 * SettingValueText turns packed values back into words for the help, the problems and the notes.
 */
#include "ShapeText.h"

#include "Decimal.h"
#include "QuoteArgument.h"

#include <cstdint>
#include <limits>

namespace gapeaks {

namespace {

// Read from a freshly made shape, so the defaults are not repeated here and cannot drift from
// SearchShape.
int DefaultOf(const ShapeSetting& setting)
{
    return setting.Get(SearchShape{});
}

// The result is an int, so `places` may be at most 9; 0 gives 1.
int PowerOfTen(int places)
{
    int power = 1;
    for (int i = 0; i < places; ++i) {
        power *= 10;
    }
    return power;
}

// A Decimal's packed value as a number: "0.125", "0.5", "1".
std::string DecimalText(int packed, int places)
{
    // Needs a packed value that is not negative and at least one place: the padding below is an
    // unsigned subtraction, and the remainder's text has at least one digit.
    const int unit = PowerOfTen(places);
    std::string text = std::to_string(packed / unit);
    std::string fraction = std::to_string(packed % unit);
    // The remainder loses its leading zeros as a number: 50 with 3 places is "50" here and must
    // become "050", or 0.05 would read as 0.5.
    fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? text : text + "." + fraction;
}

// "uniform, tournament or ranking".
std::string NamesText(const ShapeSetting& setting, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < setting.names.size(); ++i) {
        if (i > 0) {
            // `last` stands before the final name only, so the help can say " or " where a problem
            // keeps to commas.
            text += i + 1 == setting.names.size() ? last : ", ";
        }
        text += setting.names[i];
    }
    return text;
}

// The limits of a setting as the help gives them: "2 to 256".
std::string LimitsText(const ShapeSetting& setting)
{
    switch (setting.kind) {
    case SettingKind::Integer:
        return std::to_string(setting.min) + " to " + std::to_string(setting.max);
    case SettingKind::UpToPopulation:
        // Said in words because no shape is at hand here to give the number.
        return std::to_string(setting.min) + " to the population size";
    case SettingKind::Choice:
        return NamesText(setting, " or ");
    case SettingKind::Decimal:
        return DecimalText(setting.min, setting.places) + " to " +
               DecimalText(setting.max, setting.places) + " with at most " +
               std::to_string(setting.places) + " decimals";
    }
    return {};
}

// A Decimal as typed: digits, and after a point at most `places` more.
std::optional<int> ParseFixed(std::string_view text, int places)
{
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and this takes the whole text.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A point must be followed by a digit, so "1." is refused. ParseDecimal serves here only to
    // refuse anything but digits; its bound lets through any nine of them.
    if (point != std::string_view::npos &&
        (fraction.empty() || fraction.size() > static_cast<std::size_t>(places) ||
         !ParseDecimal(fraction, std::uint64_t{999999999}))) {
        return std::nullopt;
    }
    const int unit = PowerOfTen(places);
    // The bound keeps the multiplication by `unit` within an int: with 3 places the whole part may
    // be at most 2147483.
    const auto units =
        ParseDecimal(whole, static_cast<std::uint64_t>(std::numeric_limits<int>::max() / unit));
    if (!units) {
        return std::nullopt;
    }
    // The whole units fit an int, but their decimals may take it past one.
    std::int64_t value = static_cast<std::int64_t>(*units) * unit;
    // Each digit is worth a tenth of the one before, so a short fraction needs no padding: "0.25"
    // with 3 places adds 2 * 100 and 5 * 10, giving 250.
    int scale = unit;
    for (const char digit : fraction) {
        scale /= 10;
        value += (digit - '0') * scale;
    }
    // With 3 places, "2147483.999" passes the bound on its whole part but comes to 2147483999,
    // above 2147483647.
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::string OptionName(const ShapeSetting& setting)
{
    return "--" + std::string(setting.key);
}

std::string SettingHelp(const ShapeSetting& setting)
{
    std::string help = std::string(setting.about) + ", " + LimitsText(setting);
    if (!setting.onlyWith.empty()) {
        help += ", only with --" + std::string(setting.onlyWith) + " " +
                std::string(setting.onlyWithName);
    }
    if (!setting.insteadOf.empty()) {
        help += ", instead of --" + std::string(setting.insteadOf);
    }
    return help + " (default " + SettingValueText(setting, DefaultOf(setting)) + ")";
}

std::string SettingValueText(const ShapeSetting& setting, int packed)
{
    // Tested before the kind, since Unset would otherwise be shown as if it were an ordinary
    // number.
    if (packed == ShapeSetting::Unset) {
        return "none";
    }
    switch (setting.kind) {
    case SettingKind::Integer:
    case SettingKind::UpToPopulation:
        break;
    case SettingKind::Choice:
        // A value that names nothing, as a damaged file may hold, as its
        // number.
        if (packed >= 0 && static_cast<std::size_t>(packed) < setting.names.size()) {
            return std::string(setting.names[static_cast<std::size_t>(packed)]);
        }
        break;
    case SettingKind::Decimal:
        return DecimalText(packed, setting.places);
    }
    return std::to_string(packed);
}

// Gives the packed value, or the problem without the option's name. An UpToPopulation value is
// held only against the setting's own limits here; ShapeProblem compares it with the population
// size.
std::variant<int, std::string> ParseSettingValue(const ShapeSetting& setting, std::string_view text)
{
    // Only a setting that is unset by default can be put back to "none"; for the others the word
    // is read like any other text.
    if (text == "none" && DefaultOf(setting) == ShapeSetting::Unset) {
        return ShapeSetting::Unset;
    }
    switch (setting.kind) {
    case SettingKind::Integer:
    case SettingKind::UpToPopulation:
        break;
    case SettingKind::Choice:
        if (const int value = setting.NameValue(text); value >= 0) {
            return value;
        }
        return QuoteArgument(text) + " is not one of " + NamesText(setting, ", ");
    case SettingKind::Decimal:
        // The limits are packed as well, so this compares whole units and no rounding enters.
        if (const auto value = ParseFixed(text, setting.places);
            value && *value >= setting.min && *value <= setting.max) {
            return *value;
        }
        return QuoteArgument(text) + " is not a number from " + LimitsText(setting);
    }
    // Neither limit may be negative: the cast would turn it into a huge unsigned number.
    const auto min = static_cast<std::uint64_t>(setting.min);
    const auto max = static_cast<std::uint64_t>(setting.max);
    const auto value = ParseDecimal(text, min, max);
    if (!value) {
        return NotDecimalMessage(text, min, max);
    }
    return static_cast<int>(*value);
}

// Returns "" on success; on a problem the shape is left as it was.
std::string ReadShapeSetting(const ShapeSetting& setting, std::string_view text, SearchShape& shape)
{
    auto read = ParseSettingValue(setting, text);
    if (auto* problem = std::get_if<std::string>(&read)) {
        return std::move(*problem);
    }
    setting.Set(shape, std::get<int>(read));
    return {};
}

// Returns the first problem found, or "". All ranges are checked before any rule between settings,
// so a rule is never reported about a value that is itself out of range.
std::string ShapeProblem(const SearchShape& shape, const ShapeWording& wording,
                         std::span<const ShapeSetting> settings)
{
    for (const ShapeSetting& setting : settings) {
        const int value = setting.Get(shape);
        if (SettingInRange(setting, value, shape.populationSize)) {
            continue;
        }
        const int max = setting.MaxIn(shape.populationSize);
        const std::string name = wording.name(setting);
        const std::string range = "from " + SettingValueText(setting, setting.min) + " to " +
                                  SettingValueText(setting, max);
        // A value nobody typed is too large only for a population that was
        // given smaller: the fix is to give the setting too.
        if (const std::string origin = wording.origin(setting);
            !origin.empty() && setting.UpToPopulation() && value > max) {
            // With an untyped 100 and a population of 50, the line says that 100 is more than the
            // population size 50 and gives the range up to 50.
            return name + ": " + origin + " " + std::to_string(value) +
                   " is more than the population size " + std::to_string(max) + "; give " + name +
                   " " + range;
        }
        return name + ": " + SettingValueText(setting, value) + " is not " + range +
               (setting.UpToPopulation() ? ", the population size" : "");
    }
    // The rules between settings, once each is in its range, for each
    // setting away from its default or given.
    const auto set = [&](const ShapeSetting& setting) {
        // A value typed the same as the default counts as set only when the wording asks for it
        // with givenKeepsRules.
        return setting.Get(shape) != DefaultOf(setting) ||
               (wording.givenKeepsRules && wording.origin(setting).empty());
    };
    for (const ShapeSetting& setting : settings) {
        if (!set(setting)) {
            continue;
        }
        const int value = setting.Get(shape);
        const ShapeSetting* with = FindShapeSetting(setting.onlyWith, settings);
        // When no partner is found in `settings`, the pointer is null and the rule is passed over.
        if (with != nullptr && !SettingApplies(setting, shape, settings)) {
            return wording.name(setting) + ": " + SettingValueText(setting, value) +
                   " is taken only with " + wording.name(*with) + " " +
                   std::string(setting.onlyWithName);
        }
        const ShapeSetting* instead = FindShapeSetting(setting.insteadOf, settings);
        if (instead != nullptr && set(*instead)) {
            return wording.name(setting) + ": goes instead of " + wording.name(*instead) +
                   "; give only one of them";
        }
    }
    return {};
}

// Names only what differs from the defaults, so a default shape gives "".
std::string ShapeNote(const SearchShape& shape)
{
    std::string note;
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (const int value = setting.Get(shape); value != DefaultOf(setting)) {
            note += note.empty() ? "" : ", ";
            note += std::string(setting.key) + " " + SettingValueText(setting, value);
        }
    }
    return note;
}

std::string SeedLine(std::uint32_t seed, const SearchShape& shape)
{
    const std::string note = ShapeNote(shape);
    return "seed " + std::to_string(seed) + (note.empty() ? "" : ", " + note);
}

// The numbers carry no keys: their order is that of ShapeSettings(), and UnpackShape relies on the
// same order. Moving an entry of that table would put numbers packed earlier into the wrong
// settings.
std::vector<std::int32_t> PackShape(const SearchShape& shape)
{
    std::vector<std::int32_t> packed;
    for (const ShapeSetting& setting : ShapeSettings()) {
        packed.push_back(setting.Get(shape));
    }
    return packed;
}

SearchShape UnpackShape(std::span<const std::int32_t> packed)
{
    SearchShape shape;
    // Settings past the end of a short list keep their defaults, and surplus numbers are ignored.
    // Values are stored without a range check, which is left to ShapeProblem.
    for (std::size_t i = 0; i < ShapeSettings().size() && i < packed.size(); ++i) {
        ShapeSettings()[i].Set(shape, packed[i]);
    }
    return shape;
}

} // namespace gapeaks
