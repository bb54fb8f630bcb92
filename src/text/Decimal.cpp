/*
 * Parses in two steps, a digits-only check and then a conversion bounded by the limits, and words
 * the refusal. The parser with a minimum builds on the one without; the messages go the other way,
 * with 0 as minimum.
 */
#include "Decimal.h"

#include "QuoteArgument.h"

#include <charconv>

namespace gapeaks {

std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t max)
{
    // from_chars alone would stop quietly at "12x" and take a leading '-'.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With max 255, "256" converts but exceeds max; "18446744073709551616" overflows 64 bits and
    // sets error.
    if (error != std::errc{} || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t min,
                                          std::uint64_t max)
{
    const auto value = ParseDecimal(text, max);
    // An empty result is tested before it is read.
    return value && *value >= min ? value : std::nullopt;
}

std::string NotDecimalMessage(std::string_view text, std::uint64_t max)
{
    return NotDecimalMessage(text, 0, max);
}

std::string NotDecimalMessage(std::string_view text, std::uint64_t min, std::uint64_t max)
{
    return QuoteArgument(text) + " is not a decimal integer from " + std::to_string(min) + " to " +
           std::to_string(max);
}

} // namespace gapeaks
