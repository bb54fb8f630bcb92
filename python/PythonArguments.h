#pragma once

#include "SearchShape.h"
#include "SeedRange.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

// The module's arguments read as the tools read their options, refused in
// the same words with the argument's name in front ("generations: '-1' is
// not a decimal integer from 0 to 1000000"), as ValueError; an argument of
// a type that no value of it has, such as a list for a number, as TypeError.

// A whole number from min to max, given as a Python int (not a bool).
std::uint64_t ReadWhole(std::string_view name, const pybind11::handle& value, std::uint64_t min,
                        std::uint64_t max);

// The seeds FIRST to LAST of a pair (first, last), both included.
SeedRange ReadSeeds(const pybind11::handle& value);

// The keyword of a setting of the search: its option with underscores,
// "population_size" for --population-size, as the runs file's column.
std::string SettingKeyword(const ShapeSetting& setting);

// The search of the settings given as keywords, each named as its keyword,
// read and checked by the settings' table: its value as typed (an int, a
// float, a choice's name, None for "none"). A keyword the table does not
// hold is a TypeError, as Python says of any function.
SearchShape ReadShape(std::string_view function, const pybind11::kwargs& settings);

// The census's fixed targets, ascending: a str as gapeaks-census --targets
// takes its LIST ("0.999,1"), or a sequence of targets, each a str, an int
// or a float as typed (0.999 is "0.999"), read as the tool reads them.
std::vector<double> ReadTargetList(const pybind11::handle& value);

} // namespace gapeaks
