#pragma once

#include "Plot.h"
#include "SearchShape.h"
#include "TracePicture.h"

#include <cstdint>
#include <string>

namespace gapeaks {

// The picture of a run (TracePicture), gathered generation by generation
// and drawn into a file.
class TracePlot
{
public:
    // The title names the variant of the search when it is not the window's.
    TracePlot(std::uint32_t seed, const SearchShape& shape) : picture_(seed, shape) {}

    void Add(const GenerationRecord& row) { picture_.Add(row); }

    // "" when the picture was written, else why not.
    std::string Write(int fd, PlotFormat format) &&;

private:
    TracePicture picture_;
};

} // namespace gapeaks
