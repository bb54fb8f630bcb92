#include "CensusCsv.h"

#include "Shortest.h"
#include "ValueTexts.h"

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
    return "generation,runs,at_optimum,mean_best_fitness,"
           "peak_0.1,peak_0.3,peak_0.5,peak_0.7,peak_0.9\n";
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
        out += '\n';
    }
}

} // namespace gapeaks
