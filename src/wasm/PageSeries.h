#pragma once

#include "CensusTally.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gapeaks {

// A line or a band of a page's picture, as the tools' pictures give their
// curves: a name for the legend, a colour, and the points that the
// picture's pixel columns can show, thinned as the tools thin theirs, so no
// peak or dip is lost.
struct PageSeries
{
    std::string name;
    std::uint32_t rgb = 0;     // 0xRRGGBB
    std::vector<double> upper; // x and y in turn: the line, or the band's upper edge
    std::vector<double> lower; // x and y in turn: the band's lower edge; none for a line
};

// The points (x[k], y[k]) that a picture `columns` columns wide shows, as x
// and y in turn.
std::vector<double> ThinnedPoints(std::span<const double> x, std::span<const double> y,
                                  std::size_t columns);

// The trace page's picture: the best and the mean fitness over the
// generations, the best first.
std::vector<PageSeries> TraceSeries(std::span<const double> generations,
                                    std::span<const double> best, std::span<const double> mean,
                                    std::size_t columns);

// The census page's picture, whose y is a share of the runs: panel 0, the
// share at fitness 1; panel 1, the five peaks' shares as bands stacked from
// the peak at 0.1 up. No series without runs or for another panel.
std::vector<PageSeries> CensusSeries(const CensusTally& tally, int panel, std::size_t columns);

} // namespace gapeaks
