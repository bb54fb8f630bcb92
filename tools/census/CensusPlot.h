#pragma once

#include "CensusTally.h"
#include "Plot.h"

#include <cstdint>
#include <string>

namespace gapeaks {

// Draws a census, generation by generation: the share of runs at fitness 1
// against generation, and below it how the runs' best chromosomes spread
// over the five peaks. It holds the curves being drawn and nothing more.
class CensusPlot
{
public:
    explicit CensusPlot(std::uint64_t runs); // at least one

    void Add(const CensusRow& row);

    // "" when the picture was written, else why not. Hands the curves over.
    std::string Write(int fd, PlotFormat format) &&;

private:
    double runs_;
    PlotPanel found_;
    PlotPanel spread_;
};

} // namespace gapeaks
