/*
 * Splits the text at its colon, has each half read as a decimal up to MaxSeed, and returns at the
 * first problem found, so FIRST is reported before LAST and their order is compared only once both
 * are numbers.
 */
#include "SeedRange.h"

#include "Decimal.h"
#include "Limits.h"
#include "QuoteArgument.h"

namespace gapeaks {

std::variant<SeedRange, std::string> ReadSeedRange(std::string_view text)
{
    // Only the first colon splits: "1:2:3" leaves "2:3" as LAST, which the decimal reading then
    // has to judge.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return QuoteArgument(text) + " is not of the form FIRST:LAST";
    }
    const std::string_view firstText = text.substr(0, colon);
    const std::string_view lastText = text.substr(colon + 1);
    const auto first = ParseDecimal(firstText, MaxSeed);
    if (!first) {
        return "FIRST " + NotDecimalMessage(firstText, MaxSeed);
    }
    const auto last = ParseDecimal(lastText, MaxSeed);
    if (!last) {
        return "LAST " + NotDecimalMessage(lastText, MaxSeed);
    }
    if (*first > *last) {
        return "FIRST " + std::to_string(*first) + " is greater than LAST " + std::to_string(*last);
    }
    return SeedRange{static_cast<std::uint32_t>(*first), static_cast<std::uint32_t>(*last)};
}

} // namespace gapeaks
