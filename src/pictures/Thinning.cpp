#include "Thinning.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gapeaks {

namespace {

// Keeps the corners of the line: drops a point whose neighbours in `kept`
// order both share its y, since the line runs straight through it.
std::vector<std::size_t> WithoutFlatInteriors(const std::vector<std::size_t>& candidates,
                                              std::span<const double> y)
{
    std::vector<std::size_t> kept;
    kept.reserve(candidates.size());
    for (std::size_t j = 0; j < candidates.size(); ++j) {
        const double here = y[candidates[j]];
        const bool interior = j > 0 && j + 1 < candidates.size();
        if (interior && y[kept.back()] == here && y[candidates[j + 1]] == here) {
            continue;
        }
        kept.push_back(candidates[j]);
    }
    return kept;
}

} // namespace

std::vector<std::size_t> ThinnedIndices(std::span<const double> x, std::span<const double> y,
                                        std::size_t columns)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<std::size_t> candidates;
    if (n == 0) {
        return candidates;
    }
    columns = std::max<std::size_t>(columns, 1);
    const double first = x[0];
    const double span = x[n - 1] - first;
    const double perUnit = span > 0 ? static_cast<double>(columns) / span : 0;
    const auto columnOf = [&](std::size_t k) {
        const double c = std::floor((x[k] - first) * perUnit);
        // The last x lands on the far edge; it belongs to the last column.
        return std::min(static_cast<std::size_t>(std::max(c, 0.0)), columns - 1);
    };

    candidates.reserve(std::min(n, 4 * columns));
    std::size_t column = columnOf(0);
    std::size_t start = 0;
    std::size_t low = 0;
    std::size_t high = 0;
    const auto flush = [&](std::size_t end) {
        // In order along x, so the line goes through them as the data does.
        std::array<std::size_t, 4> corners{start, low, high, end};
        std::sort(corners.begin(), corners.end());
        for (const std::size_t k : corners) {
            if (candidates.empty() || candidates.back() != k) {
                candidates.push_back(k);
            }
        }
    };
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t c = columnOf(k);
        if (c != column) {
            flush(k - 1);
            column = c;
            start = low = high = k;
            continue;
        }
        if (y[k] < y[low]) {
            low = k;
        }
        if (y[k] > y[high]) {
            high = k;
        }
    }
    flush(n - 1);
    return WithoutFlatInteriors(candidates, y);
}

} // namespace gapeaks
