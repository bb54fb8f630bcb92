#include "QuoteArgument.h"

#include "FormatCharacters.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace gapeaks {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// One character of the argument: a code point and the bytes it took, or a
// lone byte that is not part of any valid UTF-8 sequence (codePoint < 0).
struct Character
{
    std::int32_t codePoint;
    std::size_t size;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF; the
// ranges of the second byte after E0, ED, F0 and F4 exclude exactly those.
Character DecodeAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }

    std::size_t size = 0;
    std::int32_t value = 0;
    unsigned char low = 0x80; // bounds of the second byte
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        size = 2;
        value = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        size = 3;
        value = lead & 0x0f;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        size = 4;
        value = lead & 0x07;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return {-1, 1};
    }
    if (at + size > text.size()) {
        return {-1, 1};
    }
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) {
            return {-1, 1};
        }
        value = (value << 6) | (next & 0x3f);
    }
    return {value, size};
}

// Characters that change no glyph of their own yet reorder, join, break or
// hide the text around them, so a message could show something other than
// what the user typed: Unicode's format characters, and a few of other
// categories that act the same.
bool IsInvisible(std::int32_t c)
{
    if ((c >= 0x80 && c <= 0x9f)      // C1 controls
        || c == 0x2028 || c == 0x2029 // line and paragraph separators
        || c == 0x115f || c == 0x1160 // Hangul fillers, blank letters
        || c == 0x3164 || c == 0xffa0) {
        return true;
    }
    const auto after =
        std::upper_bound(FormatCharacters.begin(), FormatCharacters.end(), c,
                         [](std::int32_t value, const auto& range) { return value < range.first; });
    return after != FormatCharacters.begin() && c <= std::prev(after)->second;
}

void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += HexDigits[(value >> shift) & 0xf];
    }
}

// The shown form of one character, and how many characters it shows as.
struct Shown
{
    std::string text;
    std::size_t length;
};

Shown Show(std::string_view text, std::size_t at, const Character& c)
{
    std::string shown;
    if (c.codePoint < 0x20 || c.codePoint == 0x7f) { // invalid bytes too (negative)
        shown = "\\x";
        AppendHex(shown, static_cast<unsigned char>(text[at]), 2);
    } else if (c.codePoint == '\\' || c.codePoint == '\'') {
        shown = {'\\', static_cast<char>(c.codePoint)};
    } else if (IsInvisible(c.codePoint)) {
        const bool wide = c.codePoint > 0xffff;
        shown = wide ? "\\U" : "\\u";
        AppendHex(shown, static_cast<std::uint32_t>(c.codePoint), wide ? 8 : 4);
    } else {
        return {std::string(text.substr(at, c.size)), 1};
    }
    return {shown, shown.size()};
}

} // namespace

std::string QuoteArgument(std::string_view argument)
{
    std::string quoted = "'";
    std::size_t shownLength = 0; // characters, counting each escape in full
    std::size_t at = 0;
    while (at < argument.size()) {
        const Character c = DecodeAt(argument, at);
        const Shown shown = Show(argument, at, c);
        if (shownLength + shown.length > QuotedArgumentLimit) {
            break;
        }
        quoted += shown.text;
        shownLength += shown.length;
        at += c.size;
    }
    if (at < argument.size()) {
        return quoted + "…' (" + std::to_string(argument.size()) + " bytes)";
    }
    return quoted + "'";
}

} // namespace gapeaks
