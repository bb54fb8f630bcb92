#include "CensusCsv.h"

#include "Peaks.h"
#include "ShapeText.h"
#include "Shortest.h"
#include "ValueTexts.h"

#include <algorithm>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

} // namespace

std::string_view CensusHeader()
{
    static const std::string header = [] {
        std::string text = "generation,runs,at_optimum,mean_best_fitness";
        for (const Peak& peak : Peaks) {
            text += ",peak_" + std::string(peak.name);
        }
        return text + "\n";
    }();
    return header;
}

void AppendCensusRow(const CensusRow& row, std::string& out)
{
    Append(out, row.generation);
    out += ',';
    Append(out, row.runs);
    out += ',';
    Append(out, row.atOptimum);
    out += ',';
    if (row.runs != 0) {
        Append(out, row.meanBestFitness);
    }
    for (const std::uint64_t count : row.peaks) {
        out += ',';
        Append(out, count);
    }
    out += '\n';
}

std::string_view RunsHeader()
{
    static const std::string header = [] {
        std::string text = "seed,optimum_generation,best_x,best_fitness,generations";
        for (const ShapeSetting& setting : ShapeSettings()) {
            text += ',' + SettingColumn(setting.option);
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
        Append(text, shape.*setting.field);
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

std::string SettingColumn(std::string_view option)
{
    std::string column(option.substr(option.find_first_not_of('-')));
    std::replace(column.begin(), column.end(), '-', '_');
    return column;
}

} // namespace gapeaks
