#pragma once

#include "Diversity.h"
#include "Plot.h"
#include "SearchShape.h"
#include "TracePicture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gapeaks {

// The picture of a run (TracePicture), gathered generation by generation
// and drawn into a file.
class TracePlot
{
public:
    // The title names the variant of the search when it is not the window's;
    // with `diversity` the picture draws the population's diversity too.
    TracePlot(std::uint32_t seed, const SearchShape& shape, bool diversity)
        : picture_(seed, shape), diversity_(diversity)
    {
    }

    void Add(const GenerationRecord& row, const GeneticSearch& search)
    {
        picture_.Add(row, diversity_ ? std::optional(DiversityOf(search)) : std::nullopt);
    }

    // "" when the picture was written, else why not.
    std::string Write(int fd, PlotFormat format) &&;

private:
    TracePicture picture_;
    bool diversity_;
};

} // namespace gapeaks
