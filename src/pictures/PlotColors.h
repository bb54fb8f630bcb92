#pragma once

#include <array>
#include <cstdint>

namespace gapeaks::PlotColors {

// The colours of the pictures, one meaning one colour in both tools.
inline constexpr std::uint32_t BestFitness = 0xd62728; // red
inline constexpr std::uint32_t MeanFitness = 0x1f77b4; // blue
inline constexpr std::uint32_t AtOptimum = 0x2ca02c;   // green
inline constexpr std::uint32_t BestX = 0x222222;       // near black, over the peaks' colours
inline constexpr std::uint32_t RestOfRuns = 0x7f7f7f;  // grey: the runs not at fitness 1

// How spread out a population is: the distinct values among its rows, the
// copies of its best and the mean distance of two rows; in a census, over
// all runs, then lighter over the runs not at fitness 1.
inline constexpr std::uint32_t DistinctValues = 0x6a3d9a;     // dark purple
inline constexpr std::uint32_t DistinctValuesRest = 0xb294c7; // light purple
inline constexpr std::uint32_t BestCopies = 0xb15928;         // brown
inline constexpr std::uint32_t BestCopiesRest = 0xdfa27a;     // light brown
inline constexpr std::uint32_t MeanDistance = 0x8c8c00;       // olive

// The two settings of a paired comparison, and the runs that reach fitness 1
// under one of them only.
inline constexpr std::uint32_t FirstSetting = 0x08519c;  // dark blue
inline constexpr std::uint32_t SecondSetting = 0xa63603; // dark orange

// The five peaks, x = 0.1 to 0.9; the optimum at 0.5 in the green of
// AtOptimum, its neighbours in colours that tell them apart.
inline constexpr std::array<std::uint32_t, 5> Peaks = {0x9467bd, 0xff7f0e, 0x2ca02c, 0x17becf,
                                                       0x8c564b};

// The curves of fixed targets, lowest target first, taken in turn.
inline constexpr std::array<std::uint32_t, 6> Targets = {0x6baed6, 0x3182bd, 0x08519c,
                                                         0xfd8d3c, 0xe6550d, 0xa63603};

} // namespace gapeaks::PlotColors
