#pragma once

#include <array>
#include <string>

namespace gapeaks {

// x and the fitness of a chromosome's value as every CSV writes them, in
// their shortest round-trip form: the best_x and best_fitness of a trace's
// and a runs file's rows.
struct ValueText
{
    std::string x;
    std::string fitness;
};

// Those of the 256 values a chromosome encodes, value 0 first; made once.
const std::array<ValueText, 256>& ValueTexts();

} // namespace gapeaks
