#pragma once

#include <algorithm>
#include <cstdint>

namespace gapeaks {

// Seeds per batch of a census: about a million generation steps' worth, a
// tenth of a second of work, so that a stop is heard soon and batches still
// outweigh their handling. The tool's pipeline and the web pages' workers
// both hand out batches of this size.
inline std::uint32_t BatchSeeds(std::int32_t generations)
{
    constexpr std::uint64_t steps = std::uint64_t{1} << 20;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(steps / (static_cast<std::uint64_t>(generations) + 1), 1, 16384));
}

} // namespace gapeaks
