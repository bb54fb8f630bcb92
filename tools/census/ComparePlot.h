#pragma once

#include "ComparePicture.h"
#include "CompareTally.h"
#include "Plot.h"

#include <cstdint>
#include <string>
#include <utility>

namespace gapeaks {

// The picture of a paired comparison (ComparePicture), gathered row by row
// and drawn into a file.
class ComparePlot
{
public:
    // `first` and `second` name the two settings in the legend; the runs
    // (at least one) ran from the seeds firstSeed onwards, each for
    // `generations`.
    ComparePlot(std::string first, std::string second, std::uint64_t runs, std::uint32_t firstSeed,
                std::int32_t generations)
        : picture_(std::move(first), std::move(second), runs, firstSeed, generations)
    {
    }

    void Add(const CompareRow& row) { picture_.Add(row); }

    // "" when the picture was written, else why not.
    std::string Write(int fd, PlotFormat format) &&;

private:
    ComparePicture picture_;
};

} // namespace gapeaks
