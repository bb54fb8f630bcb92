/*
 * Writes the table of a paired comparison and reads back the runs files that the census writes.
 * ReadRunsHeader tells the form from the first line, and ReadRunsRow then checks each row against
 * that form, returning the first problem as text. It compares fields with the text the census's
 * own writers produce, so a change to how those write changes what is accepted here. The rules
 * between a run and its cover sit in RunsCoverProblem, which also serves rows read in the early
 * form.
 */
#include "CompareCsv.h"

#include "CensusCsv.h"
#include "Decimal.h"
#include "Fitness.h"
#include "Limits.h"
#include "QuoteArgument.h"
#include "ShapeText.h"
#include "Shortest.h"
#include "ValueTexts.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

// A whole number as the census writes it: its shortest decimal digits, from
// `min` to `max`; else why not, naming the column.
std::variant<std::uint64_t, std::string> Whole(std::string_view column, std::string_view text,
                                               std::uint64_t min, std::uint64_t max)
{
    // Range comes first, then spelling: a lone "0" passes by its length, while "07" is refused
    // even where 7 is in range.
    const auto value = ParseDecimal(text, min, max);
    if (!value) {
        return std::string(column) + " " + NotDecimalMessage(text, min, max);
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
    // The transparent std::less<> lets ReadRunsRow look up a string_view without building a
    // string. Should two values ever share a text, emplace keeps the lower one.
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
    // The order of this list must match the names in CompareHeader.
    for (const std::uint64_t count :
         {row.runs, row.both, row.firstOnly, row.secondOnly, row.neither}) {
        out += ',';
        Append(out, count);
    }
    out += '\n';
}

std::optional<RunsForm> ReadRunsHeader(std::string_view line)
{
    const std::string_view header = RunsHeader();
    // RunsHeader ends in a newline and the line comes without one, so the last character is left
    // out of the comparison.
    if (line == header.substr(0, header.size() - 1)) {
        return RunsForm::Covered;
    }
    if (line == "seed,optimum_generation,best_x,best_fitness") {
        return RunsForm::Early;
    }
    return std::nullopt;
}

std::variant<RunsRow, std::string> ReadRunsRow(std::string_view line, RunsForm form)
{
    // A covered row ends in its generations and one field per setting.
    const std::size_t expected = form == RunsForm::Covered ? 5 + ShapeSettings().size() : 4;
    // Fields beyond the sixteenth are counted for the message but not stored. The expected count
    // must therefore stay within 16, which leaves room for 11 settings after the first five
    // fields.
    std::array<std::string_view, 16> fields;
    std::size_t count = 0;
    for (std::size_t at = 0;; ++count) {
        const std::size_t comma = line.find(',', at);
        // At the last field comma is npos, and substr cuts the overlong length at the end of the
        // line. An empty line counts as one empty field.
        if (count < fields.size()) {
            fields[count] = line.substr(at, comma - at);
        }
        if (comma == std::string_view::npos) {
            ++count;
            break;
        }
        at = comma + 1;
    }
    if (count != expected) {
        return "it has " + std::to_string(count) + (count == 1 ? " field" : " fields") + ", not " +
               std::to_string(expected);
    }
    std::string problem;
    // Each whole number of its column, or the first problem.
    const auto read = [&problem](std::string_view column, std::string_view text, std::uint64_t min,
                                 std::uint64_t max) -> std::uint64_t {
        // After a first problem later fields go unread, so the message names the leftmost bad one.
        // The min returned is just a value to carry on with: the row is dropped at the next test
        // of problem.
        if (!problem.empty()) {
            return min;
        }
        auto value = Whole(column, text, min, max);
        if (auto* why = std::get_if<std::string>(&value)) {
            problem = std::move(*why);
            return min;
        }
        return std::get<std::uint64_t>(value);
    };
    RunsRow row;
    row.seed = static_cast<std::uint32_t>(read("seed", fields[0], 0, MaxSeed));
    if (!fields[1].empty()) {
        row.optimum = static_cast<std::int32_t>(read(
            "optimum_generation", fields[1], 0, static_cast<std::uint64_t>(MaxCensusGenerations)));
    }
    if (!problem.empty()) {
        return problem;
    }
    // best_x and best_fitness exactly as the census writes those of a value.
    const std::string_view best(
        fields[2].data(),
        static_cast<std::size_t>(fields[3].data() + fields[3].size() - fields[2].data()));
    // best runs from the start of best_x to the end of best_fitness. Both are views into the same
    // line, so it takes in the comma between them and has the form of the map's keys.
    const auto& values = ValueOfBest();
    const auto found = values.find(best);
    if (found == values.end()) {
        return "best_x,best_fitness " + QuoteArgument(best) +
               " are not the x and fitness of a chromosome as the census writes them";
    }
    row.best = found->second;
    // The fitness comes from the grid by the value found, not from parsing the text, so comparing
    // it exactly with 1.0 is sound.
    const bool atOne = GridFitness()[row.best] == 1.0;
    // A run ends at fitness 1 only after a first generation there.
    if (row.optimum < 0 && atOne) {
        return "best_fitness is 1 but optimum_generation is empty: the run was at fitness 1 "
               "at some generation";
    }
    // The cover stays unset here; a caller that knows it checks the row with RunsCoverProblem.
    if (form == RunsForm::Early) {
        return row;
    }

    RunsCover cover;
    cover.generations = static_cast<std::int32_t>(
        read("generations", fields[4], 0, static_cast<std::uint64_t>(MaxCensusGenerations)));
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const ShapeSetting& setting : ShapeSettings()) {
            names.push_back(SettingColumn(setting.key));
        }
        return names;
    }();
    // Field 4 held the generations, so field next belongs to setting next - 5: field 5 to the
    // first, field 6 to the second. Both columns and this loop follow the order of ShapeSettings.
    std::size_t next = 5;
    for (const ShapeSetting& setting : ShapeSettings()) {
        // These kinds are held here only to their own min and max; whether the settings fit
        // together is left to ShapeProblem below. The casts need a min that is not negative.
        if (setting.kind == SettingKind::Integer || setting.kind == SettingKind::UpToPopulation) {
            setting.Set(cover.shape,
                        static_cast<int>(read(columns[next - 5], fields[next],
                                              static_cast<std::uint64_t>(setting.min),
                                              static_cast<std::uint64_t>(setting.max))));
        } else if (problem.empty()) {
            auto value = ParseSettingValue(setting, fields[next]);
            if (auto* why = std::get_if<std::string>(&value)) {
                problem = columns[next - 5] + " " + *why;
            } else if (const std::string written = SettingValueText(setting, std::get<int>(value));
                       written != fields[next]) {
                // The census writes each value one way only: another form
                // was written by hand, or damaged.
                problem = columns[next - 5] + " " + QuoteArgument(fields[next]) +
                          " is not as the census writes it, " + written;
            } else {
                setting.Set(cover.shape, std::get<int>(value));
            }
        }
        // Advances whichever branch ran, even after a problem, to keep fields and settings in
        // step.
        ++next;
    }
    if (!problem.empty()) {
        return problem;
    }
    // Every setting of a file is as written there, none a default.
    const ShapeWording asWritten{[](const ShapeSetting& setting) { return OptionName(setting); },
                                 [](const ShapeSetting&) { return std::string(); }};
    if (const std::string rule = ShapeProblem(cover.shape, asWritten); !rule.empty()) {
        return "its settings are no search the census runs: " + rule;
    }
    if (std::string problemOfRun = RunsCoverProblem(row, cover); !problemOfRun.empty()) {
        return problemOfRun;
    }
    row.cover = cover;
    return row;
}

std::string RunsCoverProblem(const RunsRow& row, const RunsCover& cover)
{
    // An optimum of 100 in 100 generations passes and 101 does not. The -1 of a run without an
    // optimum passes too, as generations is not negative in a cover read here.
    if (row.optimum > cover.generations) {
        return "optimum_generation " + std::to_string(row.optimum) + " is past its " +
               std::to_string(cover.generations) + " generations";
    }
    // An elite carries the best over: a run once at fitness 1 stays there.
    if (row.optimum >= 0 && GridFitness()[row.best] != 1.0 && cover.shape.elites > 0) {
        return "optimum_generation is " + std::to_string(row.optimum) +
               " but best_fitness is not 1, which a run with an elite keeps";
    }
    return {};
}

} // namespace gapeaks
