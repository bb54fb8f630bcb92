#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

// Reads a whole argument as a number from 0 to `max`: plain decimal digits
// only, leading zeros allowed (never octal). A sign, a blank, a hex prefix, an
// exponent or a fraction is more likely a slip than intent, so each is refused
// rather than read in part.
std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t max);
// The same from `min` to `max`.
std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t min,
                                          std::uint64_t max);

// The problem with a value ParseDecimal refused: "'12x' is not a decimal
// integer from 0 to 255", the value quoted with QuoteArgument.
std::string NotDecimalMessage(std::string_view text, std::uint64_t max);
std::string NotDecimalMessage(std::string_view text, std::uint64_t min, std::uint64_t max);

} // namespace gapeaks
