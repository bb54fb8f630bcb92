#!/usr/bin/env bash
# Writes src/text/FormatCharacters.h, the ranges of Unicode's format characters
# (general category Cf), from Debian's unicode-data. With --check, compares the
# checked-in header with what it would write instead, and fails when they differ.
set -euo pipefail
cd "$(dirname "$0")/.."
data=/usr/share/unicode/UnicodeData.txt
header=src/text/FormatCharacters.h

make_header() {
    local version
    version=$(dpkg-query -W -f='${Version}' unicode-data | sed 's/-.*//')
    cat <<HEAD
#pragma once

// Made by scripts/make-format-characters.sh from Unicode ${version} (Debian's
// unicode-data); do not edit. Every format character (category Cf), as
// ranges of code points, first and last included, in ascending order.

#include <array>
#include <cstdint>
#include <utility>

namespace gapeaks {

inline constexpr std::array FormatCharacters = {
HEAD
    awk -F';' '
        function value(hex,   i, n, d) {
            n = 0
            for (i = 1; i <= length(hex); ++i) {
                d = index("0123456789ABCDEF", substr(hex, i, 1)) - 1
                n = n * 16 + d
            }
            return n
        }
        function flush() {
            if (first != "") printf "    std::pair<std::int32_t, std::int32_t>{0x%s, 0x%s},\n", first, last
        }
        $3 == "Cf" {
            if (first != "" && value($1) == value(last) + 1) { last = $1; next }
            flush(); first = $1; last = $1
        }
        END { flush() }
    ' "$data"
    cat <<TAIL
};

} // namespace gapeaks
TAIL
}

case "${1:-}" in
    "") make_header > "$header"; clang-format -i "$header" ;;
    --check)
        if ! diff -u "$header" <(make_header | clang-format --assume-filename="$header"); then
            echo "$header is not what Unicode ${data} gives: run $0" >&2
            exit 1
        fi ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
