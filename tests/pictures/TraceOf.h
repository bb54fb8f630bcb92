#pragma once

#include "Diversity.h"
#include "SearchRun.h"
#include "TracePicture.h"

#include <cstdint>
#include <optional>

namespace gapeaks {

// The picture of one run from its first population to generation
// `generations`, as the trace tool draws it, with its diversity or without.
inline Picture TraceOf(std::uint32_t seed, std::int32_t generations, const SearchShape& shape = {},
                       bool diversity = false)
{
    TracePicture picture(seed, shape);
    SearchRun run(seed, shape);
    for (std::int32_t g = 0;; ++g) {
        picture.Add(run.Record(),
                    diversity ? std::optional(DiversityOf(run.Search())) : std::nullopt);
        if (g == generations) {
            break;
        }
        run.Step();
    }
    return picture.Build();
}

} // namespace gapeaks
