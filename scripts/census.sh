#!/usr/bin/env bash
# Remakes the README's census: runs the census (by default every seed the
# window's clock can give, 100 generations) with the built gapeaks-census,
# draws docs/census.png from it and docs/trace.png from one run with
# gapeaks-trace, and writes the table of selected generations, the seeds, the
# time the census took and the machine it ran on between the README's census
# markers.
#
#   scripts/census.sh [BUILD_DIR [FIRST:LAST]]
#
# BUILD_DIR defaults to build (scripts/test.sh builds it). The full census
# takes some ten minutes on two cores; FIRST:LAST runs only those seeds, as a
# census on a busy machine can afford.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seeds=${2:-0:86399999}
census=$build/tools/census/gapeaks-census
trace=$build/tools/trace/gapeaks-trace
for tool in "$census" "$trace"; do
    [[ -x $tool ]] || { echo "census.sh: no program at $tool; build it first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/gapeaks-census.XXXXXX")
trap 'rm -rf "$work"' EXIT

start=$(date +%s)
"$census" --seeds "$seeds" --plot "$root/docs/census.png" >"$work/census.csv"
seconds=$(($(date +%s) - start))

# A run that finds fitness 1 after hopping between peaks, to show the climb.
"$trace" --seed 135 --generations 100 --plot "$root/docs/trace.png" >/dev/null

machine="$(nproc) cores of $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(uname -m)"
awk -F, -v seconds="$seconds" -v machine="$machine" -v first="${seeds%%:*}" '
    function percent(count) { return sprintf("%.2f %%", 100 * count / $2) }
    BEGIN {
        print "<!-- census-table: made by scripts/census.sh -->"
        print "| generation | at fitness 1 | mean best fitness | peak 0.1 | peak 0.3 | peak 0.5 | peak 0.7 | peak 0.9 |"
        print "|---:|---:|---:|---:|---:|---:|---:|---:|"
    }
    NR > 1 && ($1 ~ /^(0|1|2|5|10|20|50|100)$/) {
        runs = $2
        printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, percent($3), $4,
               percent($5), percent($6), percent($7), percent($8), percent($9)
    }
    END {
        took = seconds < 60 ? sprintf("%d s", seconds) \
                            : sprintf("%d min %02d s", seconds / 60, seconds % 60)
        printf "\n%d runs, one per seed from %d to %d, in %s on %s, its picture included.\n",
               runs, first, first + runs - 1, took, machine
        print "<!-- /census-table -->"
    }' "$work/census.csv" >"$work/table.md"

# The table replaces what stands between the markers.
awk -v table="$work/table.md" '
    /^<!-- census-table/ { while ((getline line < table) > 0) print line; skip = 1; next }
    /^<!-- \/census-table -->/ { skip = 0; next }
    !skip' "$root/README.md" >"$work/README.md"
cp "$work/README.md" "$root/README.md"
echo "census.sh: updated README.md, docs/census.png and docs/trace.png" >&2
