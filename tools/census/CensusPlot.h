#pragma once

#include "CensusPicture.h"
#include "CensusTally.h"
#include "Plot.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gapeaks {

// The picture of a census (CensusPicture), gathered row by row and drawn
// into a file.
class CensusPlot
{
public:
    // `runs` (at least one) ran from the seeds firstSeed onwards, each
    // for `generations` of the search of `shape`; `stoppedBefore` is the
    // seed before which an interrupted census stopped.
    CensusPlot(std::uint64_t runs, std::uint32_t firstSeed, std::int32_t generations,
               std::optional<std::uint32_t> stoppedBefore = std::nullopt,
               const SearchShape& shape = {}, std::span<const double> targets = {},
               bool diversity = false)
        : picture_(runs, firstSeed, generations, stoppedBefore, shape, targets, diversity)
    {
    }

    void Add(const CensusRow& row) { picture_.Add(row); }

    // "" when the picture was written, else why not.
    std::string Write(int fd, PlotFormat format) &&;

private:
    CensusPicture picture_;
};

} // namespace gapeaks
