#pragma once

#include "SearchShape.h"
#include "ShapeText.h"

#include <span>
#include <string_view>

namespace gapeaks {

class CommandLine;

// The four settings of a variant of the search (ShapeText.h) as options of a
// program: --population-size, --parents, --elites and --mutations, read into
// `shape`. Once the line is parsed, ShapeProblem(shape,
// ShapeOptionWording(args)) tells whether they fit together.
void AddShapeOptions(CommandLine& line, SearchShape& shape);

// How a tool words a problem with the settings of its line `args`, which
// CommandLine accepted: by the options' names, and of those not given as
// their defaults. It reads `args`, which must outlive it.
ShapeWording ShapeOptionWording(std::span<const std::string_view> args);

} // namespace gapeaks
