/*
 * Builds the table from value to text on the first call, passing the grid's x and fitness through
 * WriteShortest, and returns a reference to that same table from then on.
 */
#include "ValueTexts.h"

#include "Fitness.h"
#include "Shortest.h"

namespace gapeaks {

namespace {

std::string Shortest(double value)
{
    char text[MaxNumberText];
    return std::string(text, WriteShortest(text, value));
}

} // namespace

const std::array<ValueText, 256>& ValueTexts()
{
    static const std::array<ValueText, 256> texts = [] {
        std::array<ValueText, 256> made;
        for (int v = 0; v < 256; ++v) {
            const auto k = static_cast<std::size_t>(v);
            made[k] = {Shortest(GridX(v)), Shortest(GridFitness()[k])};
        }
        return made;
    }();
    return texts;
}

} // namespace gapeaks
