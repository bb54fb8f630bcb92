#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace gapeaks {

// The points of the line through (x[k], y[k]) that a picture `columns` columns
// wide across x.front()..x.back() can show, as ascending indices: in every
// column its first, lowest, highest and last point, so that no peak or dip is
// lost, and of a run of equal y only its two ends. x must be ascending and as
// long as y; columns must be at least 1.
std::vector<std::size_t> ThinnedIndices(std::span<const double> x, std::span<const double> y,
                                        std::size_t columns);

} // namespace gapeaks
