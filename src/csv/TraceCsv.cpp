/*
 * Writes trace rows straight into the caller's buffer, each step moving `out` past what it wrote,
 * so MaxTraceRow bytes must be available.
 */
#include "TraceCsv.h"

#include "Shortest.h"

namespace gapeaks {

// MaxTraceRow spells out 24 as a literal; raising MaxNumberText alone stops the build here.
static_assert(MaxTraceRow >= 4 * MaxNumberText + SearchShape::MaxPopulationSize * 4 + 16);

std::string_view TraceHeader(bool withPopulation)
{
    return withPopulation ? "generation,best_x,best_fitness,mean_fitness,population\n"
                          : "generation,best_x,best_fitness,mean_fitness\n";
}

char* WriteTraceRow(char* out, const GenerationRecord& record,
                    std::span<const Chromosome> population)
{
    out = WriteShortest(out, record.generation);
    *out++ = ',';
    out = WriteShortest(out, record.bestX);
    *out++ = ',';
    out = WriteShortest(out, record.bestFitness);
    *out++ = ',';
    out = WriteShortest(out, record.meanFitness);
    // An empty span drops the comma too, matching TraceHeader(false).
    if (!population.empty()) {
        *out++ = ',';
        for (std::size_t k = 0; k < population.size(); ++k) {
            if (k > 0) {
                *out++ = ' ';
            }
            out = WriteShortest(out, static_cast<int>(population[k]));
        }
    }
    *out++ = '\n';
    // No terminating null is written; the returned end marks the length.
    return out;
}

} // namespace gapeaks
