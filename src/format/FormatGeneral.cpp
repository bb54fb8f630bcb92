#include "FormatGeneral.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <system_error>

namespace gapeaks {

namespace {

constexpr int SignificantDigits = 15;

// Plain decimal is kept while the point lies at most three zeros before the first digit or
// right after the fifteenth; anything further out would show invented zeros, so it switches to
// the exponent form.
constexpr int MinFixedExponent = -3;
constexpr int MaxFixedExponent = SignificantDigits;

} // namespace

// NaN and the infinities never reach the label (fitness is always finite); they are given
// fixed words rather than digits so that they cannot be mistaken for a number: "NAN", "INF"
// and "-INF". A NaN shows "NAN" whatever its sign bit.
std::string FormatGeneral(double value, std::string_view decimalSeparator)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0.0 ? "-INF" : "INF";
    }
    // Negative zero compares equal and shows plain "0": it is not a negative value.
    if (value == 0.0) {
        return "0";
    }

    // to_chars rounds the exact binary value correctly, so the digits do not depend on
    // accumulated error of a hand-made scaling loop. The layout is d.ddddddddddddddde[+-]x...
    char scientific[32];
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                      std::chars_format::scientific, SignificantDigits - 1);
    if (ec != std::errc{}) {
        return "NAN"; // cannot happen: the buffer holds any double at this precision
    }
#else
    // A library without floating-point to_chars (libc++ 13, the WebAssembly
    // build's): its printf rounds the exact binary value too, in the same layout.
    const int length = std::snprintf(scientific, sizeof scientific, "%.*e", SignificantDigits - 1,
                                     std::fabs(value));
    const char* const end = scientific + length;
#endif

    char digits[SignificantDigits];
    digits[0] = scientific[0];
    for (int i = 1; i < SignificantDigits; ++i) {
        digits[i] = scientific[i + 1]; // skip the point after the first digit
    }
    int count = SignificantDigits;
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }

    const char* cursor = scientific + SignificantDigits + 2; // past the digits and the 'e'
    const bool negativeExponent = *cursor == '-';
    ++cursor;
    int magnitude = 0;
    for (; cursor != end; ++cursor) {
        magnitude = magnitude * 10 + (*cursor - '0');
    }
    // The exponent of the form 0.d1d2... x 10^e, one above that of d1.d2... x 10^(e-1).
    const int exponent = (negativeExponent ? -magnitude : magnitude) + 1;

    const std::string_view digitText(digits, static_cast<std::size_t>(count));
    std::string result;
    result.reserve(static_cast<std::size_t>(count) + decimalSeparator.size() + 8);
    if (value < 0.0) {
        result += '-';
    }

    if (exponent >= MinFixedExponent && exponent <= MaxFixedExponent) {
        if (exponent <= 0) {
            result += '0';
            result += decimalSeparator;
            result.append(static_cast<std::size_t>(-exponent), '0');
            result += digitText;
        } else if (count <= exponent) {
            result += digitText;
            result.append(static_cast<std::size_t>(exponent - count), '0');
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent);
            result += digitText.substr(0, integerDigits);
            result += decimalSeparator;
            result += digitText.substr(integerDigits);
        }
        return result;
    }

    result += digitText[0];
    if (count > 1) {
        result += decimalSeparator;
        result += digitText.substr(1);
    }
    result += 'E';
    const int shown = exponent - 1;
    if (shown < 0) {
        result += '-';
    }
    char exponentText[8];
    const auto printed =
        std::to_chars(exponentText, exponentText + sizeof exponentText, shown < 0 ? -shown : shown);
    result.append(exponentText, printed.ptr);
    return result;
}

} // namespace gapeaks
