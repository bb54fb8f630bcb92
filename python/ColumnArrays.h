#pragma once

#include "CensusTally.h"
#include "CompareTally.h"
#include "SearchShape.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

// The tables the tools write as CSV, given to Python as dicts of
// one-dimensional NumPy arrays, one per column, named and ordered as the
// CSV's header: pandas.DataFrame(dict) is the table. Every number is the one
// the tool writes, before it is written as text.

// The names of a CSV header line: "generation,runs\n" gives both.
std::vector<std::string> HeaderNames(std::string_view header);

// The census table of a tally: generation and runs as integers, a count as
// uint64, a mean as float64 (NaN where the table leaves it empty, without
// runs).
pybind11::dict CensusArrays(const CensusTally& tally);

// The comparison's table, every count as uint64.
pybind11::dict CompareArrays(const CompareTally& tally);

// The runs file's columns of the runs of consecutive seeds from `first`:
// each run's first generation at fitness 1 (-1 for none, which the file
// leaves empty) and its last best value; then the generations and every
// setting, the same on every row, as integers, a choice's name or a
// decimal.
pybind11::dict RunsArrays(std::uint32_t first, pybind11::array_t<std::int32_t> optimum,
                          std::span<const std::uint8_t> best, std::int32_t generations,
                          const SearchShape& shape);

} // namespace gapeaks
