#pragma once

#include "SearchShape.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gapeaks {

// The four settings of a variant of the search as the programs and the pages
// name them, each with its range: the one place their rules are written.
struct ShapeSetting
{
    std::string_view option; // "--population-size"
    std::string_view value;  // the name of its value in the help: "N"
    int SearchShape::*field;
    int min;
    int max;               // for --parents and --elites, up to the population size
    std::string_view help; // what --help says of it
};

std::span<const ShapeSetting> ShapeSettings();

// Reads one setting's value into the shape: "" when good, else the problem
// without the option's name ("'1' is not a decimal integer from 2 to 256").
std::string ReadShapeSetting(const ShapeSetting& setting, std::string_view text,
                             SearchShape& shape);

// Once every setting is read: "" when the shape is valid, else the one line
// that says why, with the option's name ("--parents: 30 is not from 1 to 20,
// the population size").
std::string ShapeProblem(const SearchShape& shape);

// The settings that differ from the window's search, "population-size 100,
// parents 50"; empty for the window's own.
std::string ShapeNote(const SearchShape& shape);

// The line that names a run so that it can be repeated: "seed 135", or
// "seed 135, population-size 100" for a variant.
std::string SeedLine(std::uint32_t seed, const SearchShape& shape);

} // namespace gapeaks
