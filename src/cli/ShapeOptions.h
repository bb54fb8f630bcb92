#pragma once

#include "SearchShape.h"

namespace gapeaks {

class CommandLine;

// The four settings of a variant of the search (ShapeText.h) as options of a
// program: --population-size, --parents, --elites and --mutations, read into
// `shape`. Once the line is parsed, ShapeProblem(shape) tells whether they
// fit together.
void AddShapeOptions(CommandLine& line, SearchShape& shape);

} // namespace gapeaks
