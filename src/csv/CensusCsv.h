#pragma once

#include "CensusBatch.h"
#include "CensusTally.h"
#include "SearchShape.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gapeaks {

// The census table: a header line and one row per generation, of the
// census's columns.
std::string CensusHeader(const CensusColumns& columns);
void AppendCensusRow(const CensusColumns& columns, const CensusRow& row, std::string& out);

// What the help says of the table: its header line, then what each column
// holds, as an indented list.
std::string CensusColumnsHelp(const CensusColumns& columns);

// The runs file: a header line, then the row of each of the first `count`
// completed runs of a batch: seed,optimum_generation,best_x,best_fitness, then
// the generations and the settings of the search the census ran, the same on
// every row (`cover`, as RunsCoverFields writes it). They stand on every row rather
// than in a line of their own so that the file stays one plain table that any
// reader of CSV takes with its defaults, that a pipe carries whole, and that
// a filter on its columns reads as before; a row cut out of it still says
// what it was run with.
std::string_view RunsHeader();
// ",100,50,25,1,2": how the rows of a census of `generations` of `shape` end.
std::string RunsCoverFields(std::int32_t generations, const SearchShape& shape);
void AppendRunsRows(const CensusBatch& batch, std::uint32_t count, std::string_view cover,
                    std::string& out);

// The columns of the settings, by the names of their options:
// "population_size" for --population-size.
std::string SettingColumn(std::string_view option);

} // namespace gapeaks
