#pragma once

#include "GeneticSearch.h"
#include "SearchRun.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace gapeaks {

// The header line of a trace, with its newline; with the population column
// or without.
std::string_view TraceHeader(bool withPopulation);

// Generous bound on one row: four numbers of at most MaxNumberText
// characters, the largest population's values of up to 3 digits with their
// separators, and the punctuation.
inline constexpr std::size_t MaxTraceRow = 4 * 24 + SearchShape::MaxPopulationSize * 4 + 16;

// Writes one generation's row, newline included, at `out` (room for
// MaxTraceRow) and returns its end: generation,best_x,best_fitness,
// mean_fitness and, when `population` holds its rows, their values
// separated by spaces.
char* WriteTraceRow(char* out, const GenerationRecord& record,
                    std::span<const Chromosome> population = {});

} // namespace gapeaks
