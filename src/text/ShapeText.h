#pragma once

#include "SearchShape.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {

// The settings of the search (the table in SearchShape.h) in words: how the
// programs name them, read them, tell what is wrong with them and write them.

// The option of a setting: "--population-size".
std::string OptionName(const ShapeSetting& setting);

// What --help says of a setting, on one line: what it is, its limits and its
// default, "chromosomes in the population, 2 to 256 (default 50)"; of one up
// to the population size "... 1 to the population size (default 25)".
std::string SettingHelp(const ShapeSetting& setting);

// A packed value as the user types it: "50", a choice's name, a decimal
// ("0.125", "1"), "none" for Unset.
std::string SettingValueText(const ShapeSetting& setting, int packed);

// Reads a value as typed into its packed value, or gives the problem
// without the option's name ("'1' is not a decimal integer from 2 to 256").
// A setting up to the population size is read up to the largest population;
// ShapeProblem then checks it against the shape's.
std::variant<int, std::string> ParseSettingValue(const ShapeSetting& setting,
                                                 std::string_view text);

// The same into the shape: "" when good, else the problem.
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
    // Whether a setting that was given keeps the rules between settings at
    // any value, its default too, as on a command line or in an address,
    // where "--tournament-size 2" without a tournament is a mistake; a file
    // writes every setting, and there only the values count.
    bool givenKeepsRules = false;
};

// Once every setting is read: "" when the shape is valid, else the one line
// that says why, with the setting's name: of a value that was given, "--parents:
// 30 is not from 1 to 20, the population size"; of one that was not, which
// the user never typed, where it came from and what to give instead,
// "--parents: the default 25 is more than the population size 10; give
// --parents from 1 to 10". Then the rules between settings: one taken only
// with a choice, "--tournament-size: 4 is taken only with --selection
// tournament", and one given instead of another, "--mutation-rate: goes
// instead of --mutations; give only one of them"; with givenKeepsRules, of
// settings given at their defaults too.
// `settings` is the table, or a test's own.
std::string ShapeProblem(const SearchShape& shape, const ShapeWording& wording,
                         std::span<const ShapeSetting> settings = ShapeSettings());

// The settings that differ from the window's search, "population-size 100,
// parents 50"; empty for the window's own.
std::string ShapeNote(const SearchShape& shape);

// The line that names a run so that it can be repeated: "seed 135", or
// "seed 135, population-size 100" for a variant.
std::string SeedLine(std::uint32_t seed, const SearchShape& shape);

// A shape as its packed values in table order, and back: how the engine's
// exports take one. The packed values must be those of a valid shape.
std::vector<std::int32_t> PackShape(const SearchShape& shape);
SearchShape UnpackShape(std::span<const std::int32_t> packed);

} // namespace gapeaks
