/*
 * Formats a share in double arithmetic through snprintf: 1 of 3 gives "33.33 %".
 */
#include "FormatPercent.h"

#include <cstdio>

namespace gapeaks {

std::string FormatPercent(std::uint64_t part, std::uint64_t whole)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%",
                  100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

} // namespace gapeaks
