#include "CompareCsv.h"

#include "Decimal.h"
#include "Fitness.h"
#include "Limits.h"
#include "QuoteArgument.h"
#include "Shortest.h"

#include <algorithm>
#include <map>
#include <utility>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

// A whole number as the census writes it: its shortest decimal digits, from
// 0 to `max`; else why not, naming the column.
std::variant<std::uint64_t, std::string> Whole(std::string_view column, std::string_view text,
                                               std::uint64_t max)
{
    const auto value = ParseDecimal(text, max);
    if (!value) {
        return std::string(column) + " " + NotDecimalMessage(text, max);
    }
    if (text.size() > 1 && text.front() == '0') {
        return std::string(column) + " " + QuoteArgument(text) +
               " has a leading zero, which the census never writes";
    }
    return *value;
}

// Each value by the "x,fitness" that ends its runs rows.
const std::map<std::string, std::uint8_t, std::less<>>& ValueOfBest()
{
    static const std::map<std::string, std::uint8_t, std::less<>> values = [] {
        std::map<std::string, std::uint8_t, std::less<>> byText;
        for (unsigned v = 0; v < 256; ++v) {
            std::string text;
            Append(text, static_cast<double>(v) / 256);
            text += ',';
            Append(text, GridFitness()[v]);
            byText.emplace(std::move(text), static_cast<std::uint8_t>(v));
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

std::variant<RunsRow, std::string> ReadRunsRow(std::string_view line)
{
    constexpr std::size_t Fields = 4;
    const std::size_t commas = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    if (commas + 1 != Fields) {
        return "it has " + std::to_string(commas + 1) + (commas == 0 ? " field" : " fields") +
               ", not " + std::to_string(Fields);
    }
    const std::size_t afterSeed = line.find(',');
    const std::size_t afterOptimum = line.find(',', afterSeed + 1);
    RunsRow row;
    const auto seed = Whole("seed", line.substr(0, afterSeed), MaxSeed);
    if (const auto* problem = std::get_if<std::string>(&seed)) {
        return *problem;
    }
    row.seed = static_cast<std::uint32_t>(std::get<std::uint64_t>(seed));
    const std::string_view optimumText = line.substr(afterSeed + 1, afterOptimum - afterSeed - 1);
    if (!optimumText.empty()) {
        const auto optimum = Whole("optimum_generation", optimumText,
                                   static_cast<std::uint64_t>(MaxCensusGenerations));
        if (const auto* problem = std::get_if<std::string>(&optimum)) {
            return *problem;
        }
        row.optimum = static_cast<std::int32_t>(std::get<std::uint64_t>(optimum));
    }
    // best_x and best_fitness exactly as the census writes those of a value.
    const std::string_view best = line.substr(afterOptimum + 1);
    const auto& values = ValueOfBest();
    const auto found = values.find(best);
    if (found == values.end()) {
        return "best_x,best_fitness " + QuoteArgument(best) +
               " are not the x and fitness of a chromosome as the census writes them";
    }
    row.best = found->second;
    // A run ends at fitness 1 only after a first generation there.
    if (row.optimum < 0 && GridFitness()[row.best] == 1.0) {
        return "best_fitness is 1 but optimum_generation is empty: the run was at fitness 1 "
               "at some generation";
    }
    return row;
}

} // namespace gapeaks
