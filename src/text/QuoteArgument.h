#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gapeaks {

// Arguments longer than this many shown characters are cut short.
inline constexpr std::size_t QuotedArgumentLimit = 100;

// Shows what a user typed inside a one-line message, in single quotes, so that
// the message cannot mislead the terminal it is printed on:
// - control characters (C0, DEL) and bytes that are not UTF-8 become \xNN;
// - C1 controls and the invisible characters that reorder, join or hide text
//   (bidirectional controls, zero-width characters, the byte order mark, line
//   and paragraph separators, tag characters) become \uNNNN or \UNNNNNNNN;
// - a backslash and a single quote become \\ and \', so every escape reads
//   back to exactly one thing;
// - any other UTF-8 (é, Э, 漢) stays as it is.
// An argument whose shown form would pass QuotedArgumentLimit characters keeps
// its beginning, then "…" and its length: 'aaaa…' (100000 bytes).
std::string QuoteArgument(std::string_view argument);

} // namespace gapeaks
