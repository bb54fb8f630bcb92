#pragma once

#include <charconv>
#include <concepts>

namespace gapeaks {

// Room enough for any number that the functions below write.
inline constexpr int MaxNumberText = 24;

// Writes the number at `out` and returns the end of what was written. A
// double comes out in the shortest form that reads back to the same bits,
// without exponent where that is shortest ("0.5", "1", "2e-05").
char* WriteShortest(char* out, double value);

template <std::integral Integer> char* WriteShortest(char* out, Integer value)
{
    return std::to_chars(out, out + MaxNumberText, value).ptr;
}

} // namespace gapeaks
