#pragma once

#include "Plot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {

struct TraceRow;

// Gathers a run's best and mean fitness, generation by generation, and draws
// them against generation.
class TracePlot
{
public:
    explicit TracePlot(std::uint32_t seed) : seed_(seed) {}

    void Add(const TraceRow& row);

    // "" when the picture was written, else why not.
    std::string Write(int fd, PlotFormat format) const;

private:
    std::uint32_t seed_;
    std::vector<double> generations_;
    std::vector<double> best_;
    std::vector<double> mean_;
};

} // namespace gapeaks
