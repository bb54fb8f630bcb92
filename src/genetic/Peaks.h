#pragma once

#include "GeneticSearch.h"

#include <array>
#include <cstddef>
#include <string>

namespace gapeaks {

// One of the five peaks of f(x) = sin(5πx)^6 on [0, 1): it rises at its
// centre and its fifth of [0, 1) is where a chromosome counts as on it.
struct Peak
{
    const char* name; // the centre as every output writes it: "0.1"
    double centre;
    Chromosome first; // the lowest value whose x lies in the peak's fifth
    Chromosome last;  // the highest
};

// The peaks in order of x, each over the values v whose x = v / 256 lies in
// [p / 5, (p + 1) / 5). Every census column, picture, tally and page that
// names a peak reads this table; only the one at 0.5 reaches fitness 1.
inline constexpr std::array<Peak, 5> Peaks = {{
    {"0.1", 0.1, 0, 51},
    {"0.3", 0.3, 52, 102},
    {"0.5", 0.5, 103, 153},
    {"0.7", 0.7, 154, 204},
    {"0.9", 0.9, 205, 255},
}};

// The index in Peaks of the peak that holds the optimum, x = 0.5.
inline constexpr std::size_t OptimumPeak = 2;

// The peak whose fifth of [0, 1) holds the value's x: [0, 0.2) is 0 and
// [0.8, 1) is 4.
constexpr int PeakOf(Chromosome value)
{
    return value * 5 / 256;
}

// The peak's name with a word before it: PeakName("near ", 0) is "near 0.1".
inline std::string PeakName(const char* before, std::size_t peak)
{
    return std::string(before) + Peaks[peak].name;
}

} // namespace gapeaks
