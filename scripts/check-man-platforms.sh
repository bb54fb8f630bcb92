#!/usr/bin/env bash
# Fails unless the NOTES of every manual page name exactly the architectures
# that the README's "Platforms" section names: the pages are written by hand
# and once claimed that only x86-64 could run the search, long after the
# README said otherwise.
#
#   scripts/check-man-platforms.sh README MANPAGE...
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 README MANPAGE..." >&2
    exit 2
fi
readme=$1
shift

# The names by which the README and the pages call the platforms.
architectures='x86-64|amd64|i386|arm64|armhf|armel|riscv64|ppc64el|s390x|mips64el|loong64|WebAssembly'

named() { # the architectures named in the text on standard input, sorted
    grep -oE "\\b($architectures)\\b" | sort -u || true
}

expected=$(awk '/^## Platforms$/ { on = 1; next } /^## / { on = 0 } on' "$readme" | named)
if [ -z "$expected" ]; then
    echo "$readme: no architecture named in its Platforms section" >&2
    exit 1
fi
status=0
for page in "$@"; do
    # The NOTES section, with roff's escaped hyphens as plain ones.
    notes=$(awk '/^\.SH NOTES/ { on = 1; next } /^\.SH / { on = 0 } on' "$page" |
        sed 's/\\-/-/g' | named)
    if ! diff -u <(echo "$expected") <(echo "$notes") --label "$readme Platforms" \
        --label "$page NOTES"; then
        status=1
    fi
done
exit "$status"
