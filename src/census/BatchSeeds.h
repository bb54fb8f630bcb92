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

// Seeds per batch of the tool's census, in lanes of `lanes` runs, for
// `seeds` seeds on `threads` threads. With an elite a run's best changes
// seldom, so however long the runs, a batch holds at least enough of them to
// fill its lanes, which a batch of BatchSeeds' size stops doing past about
// 32,000 generations: the lanes then step nearly empty. Without one, a run's
// best may change at every generation, and that size bounds the memory a
// batch takes. Nor is a batch so large that some threads have none: each
// thread gets at least four batches of the seeds.
inline std::uint32_t LaneBatchSeeds(std::int32_t generations, bool elite, int lanes,
                                    std::uint64_t seeds, unsigned threads)
{
    std::uint64_t count = BatchSeeds(generations);
    if (elite) {
        count = std::max<std::uint64_t>(count, static_cast<std::uint64_t>(std::max(lanes, 1)));
    }
    const std::uint64_t batches = 4 * std::uint64_t{std::max(threads, 1u)};
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>((seeds + batches - 1) / batches, 1, count));
}

} // namespace gapeaks
