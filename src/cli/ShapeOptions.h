#pragma once

#include "SearchShape.h"
#include "ShapeText.h"

#include <span>
#include <string_view>

namespace gapeaks {

class CommandLine;

// The settings of the search (the table in SearchShape.h) as options of a
// program, each --key with the help made from its row, read into `shape`. Once the line is parsed,
// ShapeProblem(shape, ShapeOptionWording(args)) tells whether they fit together.
void AddShapeOptions(CommandLine& line, SearchShape& shape);

// How a tool words a problem with the settings of its line `args`, which
// CommandLine accepted: by the options' names, and of those not given as
// their defaults. It reads `args`, which must outlive it.
ShapeWording ShapeOptionWording(std::span<const std::string_view> args);

} // namespace gapeaks
