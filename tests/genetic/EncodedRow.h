#pragma once

#include "GeneticSearch.h"

namespace gapeaks::testing {

// The chromosome that encodes v (0 to 255): gene g holds bit g - 1.
inline Chromosome Encoded(int v)
{
    Chromosome row{};
    for (int g = 1; g <= GeneCount; ++g) {
        row[g] = (v >> (g - 1)) & 1;
    }
    return row;
}

} // namespace gapeaks::testing
