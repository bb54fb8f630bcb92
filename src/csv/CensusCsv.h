#pragma once

#include "CensusBatch.h"
#include "CensusTally.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gapeaks {

// The census table: a header line and one row per generation.
std::string_view CensusHeader();
void AppendCensusRow(const CensusRow& row, std::string& out);

// The runs file: a header line, then the row of each of the first `count`
// completed runs of a batch: seed,optimum_generation,best_x,best_fitness.
std::string_view RunsHeader();
void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string& out);

} // namespace gapeaks
