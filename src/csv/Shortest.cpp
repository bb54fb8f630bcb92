#include "Shortest.h"

#include "UInt128.h"

#include <dragonbox/dragonbox.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace gapeaks {

namespace {

int DigitCount(std::uint64_t value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// The digits of `value`, most significant first, ending at `end`; returns
// where they start.
template <class Unsigned> char* DigitsBackwards(char* end, Unsigned value)
{
    do {
        *--end = static_cast<char>('0' + static_cast<int>(static_cast<std::uint64_t>(value % 10)));
        value /= 10;
    } while (value != 0);
    return end;
}

// d.ddde-XX: at least two exponent digits, the sign always written.
char* WriteScientific(char* out, std::uint64_t significand, int digits, int exponent)
{
    char text[20];
    char* const end = text + sizeof text;
    const char* first = DigitsBackwards(end, significand);
    *out++ = *first++;
    if (digits > 1) {
        *out++ = '.';
        out = std::copy(first, static_cast<const char*>(end), out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
        *out++ = '0';
    }
    char exponentText[4];
    char* const exponentEnd = exponentText + sizeof exponentText;
    return std::copy(static_cast<const char*>(DigitsBackwards(exponentEnd, magnitude)),
                     static_cast<const char*>(exponentEnd), out);
}

} // namespace

// The shortest digits come from Dragonbox, which libc++ 13 (the WebAssembly
// build's) cannot replace: it has no floating-point to_chars. What is written
// around them follows to_chars without a format, byte for byte: plain
// notation unless scientific is strictly shorter, and a whole number in plain
// notation written exactly, not as its shortest digits padded with zeros.
char* WriteShortest(char* out, double value)
{
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (std::isnan(value)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    if (std::isinf(value)) {
        std::memcpy(out, "inf", 3);
        return out + 3;
    }
    if (value == 0) {
        *out++ = '0';
        return out;
    }

    const auto decimal = jkj::dragonbox::to_decimal(value);
    const std::uint64_t significand = decimal.significand;
    const int digits = DigitCount(significand);
    const int exponent = decimal.exponent; // value = significand * 10^exponent
    const int scientificExponent = digits - 1 + exponent;

    const int magnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
    const int scientificLength = digits + (digits > 1 ? 1 : 0) + 2 + (magnitude < 100 ? 2 : 3);
    int plainLength = 0;
    if (exponent >= 0) {
        plainLength = digits + exponent;
    } else if (digits + exponent > 0) {
        plainLength = digits + 1;
    } else {
        plainLength = 2 - exponent;
    }
    if (scientificLength < plainLength) {
        return WriteScientific(out, significand, digits, scientificExponent);
    }

    char text[MaxNumberText];
    char* const end = text + sizeof text;
    if (exponent >= 0) {
        // A whole number below 10^22 or so (longer ones are scientific):
        // exact in 128 bits.
        const char* first = DigitsBackwards(end, UInt128::FromWhole(value));
        return std::copy(first, static_cast<const char*>(end), out);
    }
    const char* first = DigitsBackwards(end, significand);
    const int point = digits + exponent; // digits before the decimal point
    if (point > 0) {
        out = std::copy(first, first + point, out);
        *out++ = '.';
        return std::copy(first + point, static_cast<const char*>(end), out);
    }
    *out++ = '0';
    *out++ = '.';
    for (int zero = 0; zero < -point; ++zero) {
        *out++ = '0';
    }
    return std::copy(first, static_cast<const char*>(end), out);
}

} // namespace gapeaks
