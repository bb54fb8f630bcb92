#pragma once

#include "CompareTally.h"
#include "Plot.h"

#include <cstdint>
#include <string>

namespace gapeaks {

// Draws a paired comparison of two settings over the same seeds: above, the
// share of runs at fitness 1 under each, generation by generation; below,
// the runs that changed sides, at fitness 1 under one setting and not under
// the other. It holds the curves being drawn and nothing more.
class ComparePlot
{
public:
    // `first` and `second` name the two settings in the legend; the runs
    // (at least one) ran from the seeds firstSeed onwards, each for
    // `generations`.
    ComparePlot(std::string first, std::string second, std::uint64_t runs, std::uint32_t firstSeed,
                std::int32_t generations);

    void Add(const CompareRow& row);

    // "" when the picture was written, else why not. Hands the curves over.
    std::string Write(int fd, PlotFormat format) &&;

private:
    double runs_;
    PlotPanel found_;
    PlotPanel changed_;
};

} // namespace gapeaks
