#include "ShapeText.h"

#include "Decimal.h"

#include <array>

namespace gapeaks {

namespace {

constexpr int MaxRows = SearchShape::MaxPopulationSize;

constexpr std::array Settings = {
    ShapeSetting{"--population-size", "N", &SearchShape::populationSize,
                 SearchShape::MinPopulationSize, MaxRows,
                 "chromosomes in the population, 2 to 256 (default 50)"},
    ShapeSetting{"--parents", "K", &SearchShape::parents, 1, MaxRows,
                 "parents are drawn from the leading K rank positions, 1 to\n"
                 "the population size (default 25)"},
    ShapeSetting{"--elites", "E", &SearchShape::elites, 0, MaxRows,
                 "the leading E rank positions are carried over unchanged, 0\n"
                 "to the population size (default 1)"},
    ShapeSetting{"--mutations", "C", &SearchShape::mutations, 0, SearchShape::MaxMutations,
                 "mutation chances of each first child, 0 to 8 (default 2)"},
};

// Option names without their dashes, as the address of a page names them.
std::string_view Bare(std::string_view option)
{
    return option.substr(2);
}

} // namespace

bool ShapeSetting::UpToPopulation() const
{
    return max == MaxRows && field != &SearchShape::populationSize;
}

int ShapeSetting::MaxIn(int populationSize) const
{
    return UpToPopulation() ? populationSize : max;
}

std::span<const ShapeSetting> ShapeSettings()
{
    return Settings;
}

std::string ReadShapeSetting(const ShapeSetting& setting, std::string_view text, SearchShape& shape)
{
    const auto min = static_cast<std::uint64_t>(setting.min);
    const auto max = static_cast<std::uint64_t>(setting.max);
    const auto value = ParseDecimal(text, min, max);
    if (!value) {
        return NotDecimalMessage(text, min, max);
    }
    shape.*setting.field = static_cast<int>(*value);
    return {};
}

std::string ShapeProblem(const SearchShape& shape, const ShapeWording& wording)
{
    for (const ShapeSetting& setting : Settings) {
        const int value = shape.*setting.field;
        const int max = setting.MaxIn(shape.populationSize);
        if (value >= setting.min && value <= max) {
            continue;
        }
        const std::string name = wording.name(setting);
        const std::string range =
            "from " + std::to_string(setting.min) + " to " + std::to_string(max);
        // A value nobody typed is too large only for a population that was
        // given smaller: the fix is to give the setting too.
        if (const std::string origin = wording.origin(setting);
            !origin.empty() && setting.UpToPopulation() && value > max) {
            return name + ": " + origin + " " + std::to_string(value) +
                   " is more than the population size " + std::to_string(max) + "; give " + name +
                   " " + range;
        }
        return name + ": " + std::to_string(value) + " is not " + range +
               (setting.UpToPopulation() ? ", the population size" : "");
    }
    return {};
}

std::string ShapeNote(const SearchShape& shape)
{
    const SearchShape window;
    std::string note;
    for (const ShapeSetting& setting : Settings) {
        if (shape.*setting.field != window.*setting.field) {
            note += note.empty() ? "" : ", ";
            note += std::string(Bare(setting.option)) + " " + std::to_string(shape.*setting.field);
        }
    }
    return note;
}

std::string SeedLine(std::uint32_t seed, const SearchShape& shape)
{
    const std::string note = ShapeNote(shape);
    return "seed " + std::to_string(seed) + (note.empty() ? "" : ", " + note);
}

} // namespace gapeaks
