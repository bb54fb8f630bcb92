#pragma once

#include <cstdint>

namespace gapeaks::WindowCharts {

// The look of the window's two charts, "Begin" and "Finish", which the window
// page draws too: what they show and how their axes are fitted.

// While the window runs, its charts show one generation a second.
inline constexpr int TickMilliseconds = 1000;

// Ticks at least this far apart, in pixels, keep the labels from crowding.
inline constexpr double MinTickSpacingX = 45;
inline constexpr double MinTickSpacingY = 22;

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t TitleRgb = 0x0000ff;  // blue
inline constexpr std::uint32_t PointsRgb = 0xff0000; // red: the population
inline constexpr std::uint32_t CurveRgb = 0x008000;  // green: the fitness curve

// The half extents in pixels of the ellipse that marks a chromosome.
struct Pointer
{
    int horizontal;
    int vertical;
};
inline constexpr Pointer BeginPointer{4, 4};
inline constexpr Pointer FinishPointer{3, 4};

} // namespace gapeaks::WindowCharts
