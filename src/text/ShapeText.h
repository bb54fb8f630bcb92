#pragma once

#include "SearchShape.h"

#include <cstdint>
#include <functional>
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

    // Whether the setting goes up to the population size rather than to max.
    bool UpToPopulation() const;
    // The largest value the setting takes in a search of that many
    // chromosomes.
    int MaxIn(int populationSize) const;
};

std::span<const ShapeSetting> ShapeSettings();

// Reads one setting's value into the shape: "" when good, else the problem
// without the option's name ("'1' is not a decimal integer from 2 to 256").
std::string ReadShapeSetting(const ShapeSetting& setting, std::string_view text,
                             SearchShape& shape);

// How a program words a problem with its settings: the name it gives each
// ("--parents", or "parents" in a page's address), and where the value of
// one came from when it was not given on its own ("the default"), empty for
// one that was given.
struct ShapeWording
{
    std::function<std::string(const ShapeSetting&)> name;
    std::function<std::string(const ShapeSetting&)> origin;
};

// Once every setting is read: "" when the shape is valid, else the one line
// that says why, with the setting's name: of a value that was given, "--parents:
// 30 is not from 1 to 20, the population size"; of one that was not, which
// the user never typed, where it came from and what to give instead,
// "--parents: the default 25 is more than the population size 10; give
// --parents from 1 to 10".
std::string ShapeProblem(const SearchShape& shape, const ShapeWording& wording);

// The settings that differ from the window's search, "population-size 100,
// parents 50"; empty for the window's own.
std::string ShapeNote(const SearchShape& shape);

// The line that names a run so that it can be repeated: "seed 135", or
// "seed 135, population-size 100" for a variant.
std::string SeedLine(std::uint32_t seed, const SearchShape& shape);

} // namespace gapeaks
