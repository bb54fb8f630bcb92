// Writes GridScores.h: the score of k / 256 for k = 0 to 256, from
// ExtendedFitness, as exact hexadecimal literals. Run it only to remake the
// header (then clang-format it); a test checks that every score in the header
// is still the one ExtendedFitness gives.
#include "ExtendedFitness.h"

#include <cstdio>

int main()
{
    std::printf("#pragma once\n"
                "\n"
                "// Made by MakeGridScores from ExtendedFitness on x86-64 with glibc; do not\n"
                "// edit. The scores are exact double literals, so every platform reads the\n"
                "// very same bits, whatever its long double and its sine.\n"
                "\n"
                "#include <array>\n"
                "\n"
                "namespace gapeaks {\n"
                "\n"
                "// GridScores[k] is the score of x = k / 256: k = 0 to 255 are the values a\n"
                "// chromosome encodes, and k = 256 is x = 1, where the drawn curve ends.\n"
                "inline constexpr std::array<double, 257> GridScores = {\n");
    for (int k = 0; k <= 256; ++k) {
        std::printf("    %a, // %d\n", gapeaks::ExtendedFitness(k / 256.0), k);
    }
    std::printf("};\n"
                "\n"
                "} // namespace gapeaks\n");
    return 0;
}
