#pragma once

#include "SearchRun.h"
#include "TracePicture.h"

#include <cstdint>

namespace gapeaks {

// The picture of one run from its first population to generation
// `generations`, as the trace tool draws it.
inline Picture TraceOf(std::uint32_t seed, std::int32_t generations, const SearchShape& shape = {})
{
    TracePicture picture(seed, shape);
    SearchRun run(seed, shape);
    for (std::int32_t g = 0;; ++g) {
        picture.Add(run.Record());
        if (g == generations) {
            break;
        }
        run.Step();
    }
    return picture.Build();
}

} // namespace gapeaks
