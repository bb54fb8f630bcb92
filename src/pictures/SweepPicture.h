#pragma once

#include "Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gapeaks {

// The picture of a sweep of one or two settings: the share of runs at
// fitness 1 by the last generation, against the one setting's values as a
// line, or over the two settings' values as a heat map, the first across.
class SweepPicture
{
public:
    // `settings` names the one or two settings swept; every combination ran
    // `runs` seeds (at least one) from firstSeed on, for `generations`.
    SweepPicture(std::vector<std::string> settings, std::uint64_t runs, std::uint32_t firstSeed,
                 std::int32_t generations);

    // A combination: the values of its settings, the second ignored for a
    // sweep of one, and its runs at fitness 1 by the last generation.
    void Add(int first, int second, std::uint64_t atOptimum);

    // The picture of the combinations so far (at least one).
    Picture Build() const;

private:
    struct Cell
    {
        int first;
        int second;
        std::uint64_t atOptimum;
    };

    std::vector<std::string> settings_;
    std::uint64_t runs_;
    std::uint32_t firstSeed_;
    std::int32_t generations_;
    std::vector<Cell> cells_;
};

} // namespace gapeaks
