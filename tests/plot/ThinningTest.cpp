// Thinning a curve to the pixel columns of a picture: the line it leaves
// must reach every extreme of every column, in order, from the first point
// to the last.
#include "Thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

using gapeaks::ThinnedIndices;

namespace {

std::vector<double> Steps(std::size_t n)
{
    std::vector<double> x(n);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] = static_cast<double>(k);
    }
    return x;
}

// The column of x[k], columns across x.front()..x.back(), computed as the
// thinning does, so that a point on a border lands on the same side.
std::size_t ColumnOf(const std::vector<double>& x, std::size_t k, std::size_t columns)
{
    const double perUnit = static_cast<double>(columns) / (x.back() - x.front());
    return std::min(static_cast<std::size_t>((x[k] - x.front()) * perUnit), columns - 1);
}

} // namespace

TEST(Thinning, KeepsEveryColumnsExtremesAndEnds)
{
    // A random walk with uneven x, so columns hold different numbers of points.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-1, 1);
    const std::size_t n = 200'000;
    const std::size_t columns = 137;
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t k = 1; k < n; ++k) {
        x[k] = x[k - 1] + (k % 3 == 0 ? 0.0 : 1.0 + step(random));
        y[k] = y[k - 1] + step(random);
    }

    const std::vector<std::size_t> kept = ThinnedIndices(x, y, columns);

    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), n - 1);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
    EXPECT_LE(kept.size(), 4 * columns);

    // Each column's first and last point carry the line on to its neighbours.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (ColumnOf(x, k, columns) != ColumnOf(x, k + 1, columns)) {
            EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), k)) << k;
            EXPECT_TRUE(std::binary_search(kept.begin(), kept.end(), k + 1)) << k + 1;
        }
    }
    std::vector<double> lowAll(columns, 1e300);
    std::vector<double> highAll(columns, -1e300);
    std::vector<double> lowKept(columns, 1e300);
    std::vector<double> highKept(columns, -1e300);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t c = ColumnOf(x, k, columns);
        lowAll[c] = std::min(lowAll[c], y[k]);
        highAll[c] = std::max(highAll[c], y[k]);
    }
    for (const std::size_t k : kept) {
        const std::size_t c = ColumnOf(x, k, columns);
        lowKept[c] = std::min(lowKept[c], y[k]);
        highKept[c] = std::max(highKept[c], y[k]);
    }
    EXPECT_EQ(lowKept, lowAll);
    EXPECT_EQ(highKept, highAll);
}

TEST(Thinning, FlatRunsKeepOnlyTheirEnds)
{
    // A million equal values, one spike, then a million more of another.
    const std::size_t n = 2'000'001;
    std::vector<double> y(n, 0.5);
    y[700'000] = 1.0;
    std::fill(y.begin() + 1'000'000, y.end(), 0.25);

    const std::vector<std::size_t> kept = ThinnedIndices(Steps(n), y, 1920);

    EXPECT_EQ(kept,
              (std::vector<std::size_t>{0, 699'999, 700'000, 700'001, 999'999, 1'000'000, n - 1}));
}

TEST(Thinning, ShortCurvesAndEdgeCasesKeepTheirPoints)
{
    // Fewer points than columns: every corner stays.
    const std::vector<double> y{0.1, 0.9, 0.3, 0.3, 0.3, 0.7};
    EXPECT_EQ(ThinnedIndices(Steps(6), y, 1920), (std::vector<std::size_t>{0, 1, 2, 4, 5}));
    EXPECT_TRUE(ThinnedIndices({}, {}, 10).empty());
    EXPECT_EQ(ThinnedIndices(std::vector<double>{3}, std::vector<double>{0.5}, 10),
              (std::vector<std::size_t>{0}));
    // All at one x: one column, its first, lowest, highest and last point.
    const std::vector<double> same(5, 2.0);
    EXPECT_EQ(ThinnedIndices(same, std::vector<double>{0.5, 0.9, 0.1, 0.6, 0.4}, 10),
              (std::vector<std::size_t>{0, 1, 2, 4}));
}
