#!/usr/bin/env bash
# Fails unless a program's manual page describes exactly the options that its
# --help lists, each with the same value name, in its synopsis and in its
# OPTIONS section: the page is written by hand, the help comes from the
# program's own option table, and this keeps the two from drifting apart.
#
#   scripts/check-man-options.sh PROGRAM MANPAGE
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 PROGRAM MANPAGE" >&2
    exit 2
fi
program=$1
page=$2

# "--name VALUE" or "--name" for each option line of the help: two spaces, the
# option, then two or more spaces before its description.
from_help() {
    "$program" --help | sed -n -E 's/^  (--[a-z-]+)( [A-Z:.]+( [A-Z:.]+)*)?  .*/\1\2/p' | sort
}

# The same from the page's OPTIONS section: ".BI \-\-name " VALUE"" or
# ".B \-\-name" right after a ".TP".
from_options() {
    awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH / { on = 0 }
         on && tp && /^\.BI? \\-\\-/ {
             line = $0
             gsub(/\\-/, "-", line); sub(/^\.BI? /, "", line); gsub(/"/, "", line)
             gsub(/ *: */, ":", line); gsub(/ +/, " ", line); sub(/ +$/, "", line)
             print line
         }
         { tp = on && /^\.TP/ }' "$page" | sort
}

# And from its synopsis: ".RB [ \-\-name" followed by ".IR VALUE ]" (a value
# of two words quoted: ".IR "A B" ]"), or ".RB [ \-\-name ]"; --help and
# --version have lines of their own there.
from_synopsis() {
    awk '/^\.SH SYNOPSIS/ { on = 1; next } /^\.SH / { on = 0 }
         on && /^\.RB \[ \\-\\-/ {
             if (name != "") print name
             name = $3; gsub(/\\-/, "-", name)
             if ($0 ~ / \]$/) { print name; name = "" }
             next
         }
         on && name != "" && /^\.IR / {
             value = $0; sub(/^\.IR /, "", value); sub(/ *\]$/, "", value)
             gsub(/"/, "", value); gsub(/ *: */, ":", value); gsub(/ +\.\.\./, "...", value)
             gsub(/ +/, " ", value)
             print name " " value; name = ""; next
         }
         END { if (name != "") print name }' "$page" | sort
    printf '%s\n' --help --version
}

status=0
help=$(from_help)
for part in options synopsis; do
    if ! diff -u <(echo "$help") <("from_$part" | sort) --label "$program --help" \
        --label "$page $part"; then
        status=1
    fi
done
exit "$status"
