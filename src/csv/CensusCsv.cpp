#include "CensusCsv.h"

#include "Fitness.h"
#include "Peaks.h"
#include "Shortest.h"

#include <array>

namespace gapeaks {

namespace {

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

// ",x,fitness\n" of each value, as the runs rows end.
const std::array<std::string, 256>& BestColumns()
{
    static const std::array<std::string, 256> columns = [] {
        std::array<std::string, 256> text;
        for (std::size_t v = 0; v < text.size(); ++v) {
            text[v] += ',';
            Append(text[v], static_cast<double>(v) / 256);
            text[v] += ',';
            Append(text[v], GridFitness()[v]);
            text[v] += '\n';
        }
        return text;
    }();
    return columns;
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
    return "seed,optimum_generation,best_x,best_fitness\n";
}

void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string& out)
{
    const auto& columns = BestColumns();
    for (std::uint32_t i = 0; i < count; ++i) {
        Append(out, batch.FirstSeed() + i);
        out += ',';
        if (batch.OptimumGeneration(i) != CensusBatch::NoOptimum) {
            Append(out, batch.OptimumGeneration(i));
        }
        out += columns[batch.FinalBest(i)];
    }
}

} // namespace gapeaks
