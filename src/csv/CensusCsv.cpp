/*
 * Writes census results as CSV text: the table per generation, the rows per seed and the table of
 * target run times. Header and row functions walk the same column list or settings list in the
 * same order, and that alone keeps fields under their names. A caller makes the tail of the runs
 * rows once with RunsCoverFields and hands it to AppendRunsRows, which copies it onto each row.
 */
#include "CensusCsv.h"

#include "CensusTargets.h"
#include "ScoreUnits.h"
#include "ShapeText.h"
#include "Shortest.h"
#include "ValueTexts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

} // namespace

std::string CensusHeader(const CensusColumns& columns)
{
    std::string text = "generation,runs";
    for (const CensusColumn* column : columns) {
        if (column->shown) {
            text += ',' + column->name;
        }
    }
    return text + "\n";
}

void AppendCensusRow(const CensusColumns& columns, const CensusRow& row, std::string& out)
{
    Append(out, row.generation);
    out += ',';
    Append(out, row.runs);
    // The index counts hidden columns too, because totals has an entry for each column, shown or
    // not. CensusHeader skips the same ones.
    for (std::size_t c = 0; c < columns.Size(); ++c) {
        if (!columns[c].shown) {
            continue;
        }
        out += ',';
        switch (columns[c].writing) {
        case ColumnWriting::Count:
            Append(out, static_cast<std::uint64_t>(row.totals[c]));
            break;
        case ColumnWriting::Mean:
            // With no runs there is no mean: the field stays empty after its comma, so the row
            // keeps its number of fields. Otherwise the divisor is runs times perRun, for example
            // 10 runs of 50 values each divide by 500.
            if (row.runs != 0) {
                Append(out, ScoreUnits::ExactMean(row.totals[c], row.runs * columns[c].perRun,
                                                  columns[c].unitExponent));
            }
            break;
        }
    }
    out += '\n';
}

std::string CensusColumnsHelp(const CensusColumns& columns)
{
    // The runs, the same in every column, then the columns, each label in
    // a column of its own as wide as the longest and two spaces.
    std::vector<std::pair<std::string_view, std::string_view>> entries = {
        {"runs", "the runs counted, one per seed\n"}};
    std::size_t width = entries[0].first.size();
    for (const CensusColumn* column : columns) {
        if (!column->label.empty()) {
            entries.emplace_back(column->label, column->help);
            width = std::max(width, column->label.size());
        }
    }
    std::string text = "  " + CensusHeader(columns) + "\n";
    for (const auto& [label, help] : entries) {
        std::string_view lines = help;
        std::string_view lead = label;
        // Only the first line of a help text carries the label; later ones are padded to the same
        // column. Each text must end in a newline: without one, find returns npos, end wraps to 0
        // and the loop would not advance.
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n') + 1;
            text += "  " + std::string(lead) + std::string(width + 2 - lead.size(), ' ');
            text += lines.substr(0, end);
            lines.remove_prefix(end);
            lead = {};
        }
    }
    return text;
}

std::string_view RunsHeader()
{
    static const std::string header = [] {
        std::string text = "seed,optimum_generation,best_x,best_fitness,generations";
        for (const ShapeSetting& setting : ShapeSettings()) {
            text += ',' + SettingColumn(setting.key);
        }
        return text + '\n';
    }();
    return header;
}

std::string RunsCoverFields(std::int32_t generations, const SearchShape& shape)
{
    std::string text;
    text += ',';
    Append(text, generations);
    for (const ShapeSetting& setting : ShapeSettings()) {
        text += ',';
        text += SettingValueText(setting, setting.Get(shape));
    }
    return text;
}

void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string_view cover,
                    std::string& out)
{
    const auto& texts = ValueTexts();
    for (std::uint32_t i = 0; i < count; ++i) {
        Append(out, batch.FirstSeed() + i);
        out += ',';
        // A run that never reached the optimum leaves the field empty, which ReadRunsRow reads
        // back as -1.
        if (batch.OptimumGeneration(i) != CensusBatch::NoOptimum) {
            Append(out, batch.OptimumGeneration(i));
        }
        const ValueText& best = texts[batch.FinalBest(i)];
        out += ',';
        out += best.x;
        out += ',';
        out += best.fitness;
        out += cover;
        out += '\n';
    }
}

std::string TargetRunTimesCsv(const std::vector<TargetRunTime>& times)
{
    std::string text = "target,runs,successes,ert_evaluations,ert_generations\n";
    for (const TargetRunTime& time : times) {
        text += TargetText(time.target);
        text += ',';
        Append(text, time.runs);
        text += ',';
        Append(text, time.successes);
        text += ',';
        if (time.successes > 0) {
            Append(text, time.Evaluations());
        }
        text += ',';
        if (time.successes > 0) {
            Append(text, time.Generations());
        }
        text += '\n';
    }
    return text;
}

std::string SettingColumn(std::string_view option)
{
    // Strips the leading dashes, however many. The option must hold some other character, since
    // substr throws on npos.
    std::string column(option.substr(option.find_first_not_of('-')));
    std::replace(column.begin(), column.end(), '-', '_');
    return column;
}

} // namespace gapeaks
