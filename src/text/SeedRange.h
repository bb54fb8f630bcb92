#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// The seeds FIRST to LAST, both included.
struct SeedRange
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;

    friend bool operator==(const SeedRange&, const SeedRange&) = default;
};

// Reads "FIRST:LAST", both plain decimal from 0 to MaxSeed and FIRST not
// above LAST; else gives the problem as one line, without the option's name.
std::variant<SeedRange, std::string> ReadSeedRange(std::string_view text);

} // namespace gapeaks
