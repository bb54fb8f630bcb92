#pragma once

#include "Diversity.h"
#include "GeneticSearch.h"
#include "SearchRun.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace gapeaks {

// The header line of a trace, with its newline; with the population column
// or without, and with the diversity columns or without.
std::string_view TraceHeader(bool withPopulation, bool withDiversity = false);

// The diversity columns of a row: the counts, and the size of the
// population their mean distance is taken over.
struct TraceDiversity
{
    Diversity counts;
    int populationSize = 0;
};

// Generous bound on one row: seven numbers of at most MaxNumberText
// characters, the largest population's values of up to 3 digits with their
// separators, and the punctuation.
inline constexpr std::size_t MaxTraceRow = 7 * 24 + SearchShape::MaxPopulationSize * 4 + 16;

// Writes one generation's row, newline included, at `out` (room for
// MaxTraceRow) and returns its end: generation,best_x,best_fitness,
// mean_fitness, when `diversity` is given distinct,mean_distance,best_copies,
// and when `population` holds its rows, their values separated by spaces.
char* WriteTraceRow(char* out, const GenerationRecord& record,
                    std::span<const Chromosome> population = {},
                    const std::optional<TraceDiversity>& diversity = std::nullopt);

} // namespace gapeaks
