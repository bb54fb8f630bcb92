#pragma once

#include "Plot.h"

#include <cstdint>
#include <string>

namespace gapeaks {

struct GenerationRecord;
using TraceRow = GenerationRecord;

// Gathers a run's best and mean fitness, generation by generation, and draws
// them against generation.
class TracePlot
{
public:
    explicit TracePlot(std::uint32_t seed);

    void Add(const TraceRow& row);

    // "" when the picture was written, else why not. Hands the curves over.
    std::string Write(int fd, PlotFormat format) &&;

private:
    PlotPanel panel_;
};

} // namespace gapeaks
