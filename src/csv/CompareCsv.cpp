#include "CompareCsv.h"

#include "Shortest.h"
#include "ValueTexts.h"

#include <charconv>
#include <map>
#include <utility>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

// The next comma-separated field, taken off the front of `rest`.
std::string_view Field(std::string_view& rest)
{
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return field;
}

template <class Number> std::optional<Number> Whole(std::string_view text)
{
    Number value{};
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Each value by the "x,fitness" that ends its runs rows.
const std::map<std::string, std::uint8_t, std::less<>>& ValueOfBest()
{
    static const std::map<std::string, std::uint8_t, std::less<>> values = [] {
        std::map<std::string, std::uint8_t, std::less<>> byText;
        for (std::size_t v = 0; v < ValueTexts().size(); ++v) {
            const ValueText& text = ValueTexts()[v];
            byText.emplace(text.x + ',' + text.fitness, static_cast<std::uint8_t>(v));
        }
        return byText;
    }();
    return values;
}

} // namespace

std::string_view CompareHeader()
{
    return "generation,runs,both,first_only,second_only,neither\n";
}

void AppendCompareRow(const CompareRow& row, std::string& out)
{
    Append(out, row.generation);
    for (const std::uint64_t count :
         {row.runs, row.both, row.firstOnly, row.secondOnly, row.neither}) {
        out += ',';
        Append(out, count);
    }
    out += '\n';
}

std::optional<RunsRow> ReadRunsRow(std::string_view line)
{
    std::string_view rest = line;
    const auto seed = Whole<std::uint32_t>(Field(rest));
    const std::string_view optimumText = Field(rest);
    if (!seed || rest.empty()) {
        return std::nullopt;
    }
    RunsRow row;
    row.seed = *seed;
    if (!optimumText.empty()) {
        const auto optimum = Whole<std::int32_t>(optimumText);
        if (!optimum) {
            return std::nullopt;
        }
        row.optimum = *optimum;
    }
    // best_x and best_fitness exactly as the census writes those of a value.
    const auto& values = ValueOfBest();
    const auto found = values.find(rest);
    if (found == values.end()) {
        return std::nullopt;
    }
    row.best = found->second;
    return row;
}

} // namespace gapeaks
