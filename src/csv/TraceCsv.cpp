/*
 * Formats a trace into a buffer the caller owns, without allocating a string. Each write returns
 * the new end, which is where the next begins; no terminating zero is written. The header takes
 * flags while the row goes by what it is given, so the caller must keep the two in step.
 */
#include "TraceCsv.h"

#include "Shortest.h"

namespace gapeaks {

// The header spells the number width as a plain 24; this stops the build if MaxNumberText outgrows
// it, before a row could overrun its buffer.
static_assert(MaxTraceRow >= 7 * MaxNumberText + SearchShape::MaxPopulationSize * 4 + 16);

std::string_view TraceHeader(bool withPopulation, bool withDiversity)
{
    if (withDiversity) {
        return withPopulation ? "generation,best_x,best_fitness,mean_fitness,distinct,"
                                "mean_distance,best_copies,population\n"
                              : "generation,best_x,best_fitness,mean_fitness,distinct,"
                                "mean_distance,best_copies\n";
    }
    return withPopulation ? "generation,best_x,best_fitness,mean_fitness,population\n"
                          : "generation,best_x,best_fitness,mean_fitness\n";
}

char* WriteTraceRow(char* out, const GenerationRecord& record,
                    std::span<const Chromosome> population,
                    const std::optional<TraceDiversity>& diversity)
{
    out = WriteShortest(out, record.generation);
    *out++ = ',';
    out = WriteShortest(out, record.bestX);
    *out++ = ',';
    out = WriteShortest(out, record.bestFitness);
    *out++ = ',';
    out = WriteShortest(out, record.meanFitness);
    if (diversity) {
        *out++ = ',';
        out = WriteShortest(out, diversity->counts.distinct);
        *out++ = ',';
        out = WriteShortest(out, MeanDistance(diversity->counts, diversity->populationSize));
        *out++ = ',';
        out = WriteShortest(out, diversity->counts.bestCopies);
    }
    // An empty population drops the comma as well, matching a header made without that column.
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
    return out;
}

} // namespace gapeaks
