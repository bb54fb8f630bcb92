#pragma once

#include "GeneticSearch.h"

namespace gapeaks::testing {

// The ranking and the generation step written the slow, literal way: ranking
// by 50 passes of minimum selection, crossover in two passes that write gene
// j twice. The library's versions are rewritten for speed and must agree with
// these on every table, bit for bit.
void ReferenceRankPopulation(GeneticSearch& search);
void ReferenceNextGeneration(GeneticSearch& search, RandomSource& random);

} // namespace gapeaks::testing
