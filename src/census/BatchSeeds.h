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

// Seeds per batch of the tool's census, for `seeds` seeds on `threads`
// threads. With an elite a run's best changes seldom, so however long the
// runs, a batch holds thousands of them (BatchSeeds' size falls below the
// lanes' width past about 32,000 generations): the few runs that go on long
// after the others then keep one another company in the lanes while the
// others come and go, and go on alone only at the batch's end. Without an
// elite a run's best may change at every generation, and BatchSeeds' size
// bounds the memory a batch takes. Nor is a batch so large that some threads
// have none: each thread gets at least two batches of the seeds.
inline std::uint32_t LaneBatchSeeds(std::int32_t generations, bool elite, std::uint64_t seeds,
                                    unsigned threads)
{
    constexpr std::uint64_t Company = 4096;
    std::uint64_t count = BatchSeeds(generations);
    if (elite) {
        count = std::max(count, Company);
    }
    const std::uint64_t batches = 2 * std::uint64_t{std::max(threads, 1u)};
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>((seeds + batches - 1) / batches, 1, count));
}

} // namespace gapeaks
