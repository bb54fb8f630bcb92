#pragma once

#include "CensusTally.h"
#include "Plot.h"

#include <string>
#include <vector>

namespace gapeaks {

// Draws a census: the share of runs at fitness 1 against generation, and
// below it how the runs' best chromosomes spread
// over the five peaks. The rows must hold at least one run. "" when the
// picture was written, else why not.
std::string WriteCensusPlot(int fd, PlotFormat format, const std::vector<CensusRow>& rows);

} // namespace gapeaks
