#pragma once

#include "CensusTally.h"
#include "Plot.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gapeaks {

// Draws a census, generation by generation, in three panels that share
// nothing: how many runs stand at fitness 1 (and so how soon they get
// there); how far the mean best fitness lies below 1, over all runs and over
// the runs not at fitness 1, on a logarithmic scale; and on which peaks the
// runs not at fitness 1 are stuck. It holds the curves being drawn and
// nothing more.
class CensusPlot
{
public:
    // Past this many generations the generation axis is logarithmic: the
    // census rises in its first ten generations and is flat after.
    static constexpr std::int32_t MaxLinearGenerations = 36;

    // `runs` (at least one) ran from the seeds firstSeed onwards, each
    // for `generations` of the search of `shape`; `stoppedBefore` is the
    // seed before which an interrupted census stopped.
    CensusPlot(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
               std::optional<std::uint32_t> stoppedBefore = std::nullopt,
               const SearchShape& shape = {});

    void Add(const CensusRow& row);

    // "" when the picture was written, else why not. Hands the curves over.
    std::string Write(int fd, PlotFormat format) &&;

private:
    double runs_;
    PlotPanel found_;
    PlotPanel distance_;
    PlotPanel stuck_;
};

// A number with its digits grouped by threes: 86,400,000.
std::string GroupDigits(std::uint64_t number);

} // namespace gapeaks
