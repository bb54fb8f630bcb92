#!/usr/bin/env bash
# Measures what a merge of many tallies costs, the last step of a census
# spread over a cluster: makes TALLIES tallies of consecutive ranges of SEEDS
# seeds each, of GENERATIONS generations, then times gapeaks-census --merge
# of all of them, in any order, five times, and prints the fastest and the
# median beside one census of the same seeds.
#
#   scripts/bench-tally-merge.sh [BUILD_DIR [TALLIES [SEEDS [GENERATIONS]]]]
#                                (defaults: build 1000 1000 100)
set -euo pipefail
build=${1:-build}
tallies=${2:-1000}
seeds=${3:-1000}
generations=${4:-100}
census=$(cd "$build/tools/census" && pwd)/gapeaks-census
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for ((i = 0; i < tallies; i++)); do
    "$census" --seeds "$((i * seeds)):$(((i + 1) * seeds - 1))" --generations "$generations" \
        --tally "$scratch/$i.tally" > /dev/null 2>&1
done
bytes=$(cat "$scratch"/*.tally | wc -c)

microseconds() { # the wall time of a command
    local start=${EPOCHREALTIME/./}
    "$@" > /dev/null 2>&1
    echo $((${EPOCHREALTIME/./} - start))
}
seconds() { printf '%d.%03d' $(($1 / 1000000)) $(($1 / 1000 % 1000)); }
merges=()
for run in 1 2 3 4 5; do
    merges+=("$(microseconds "$census" --merge "$scratch"/*.tally)")
done
mapfile -t sorted < <(printf '%s\n' "${merges[@]}" | sort -n)
whole=$(microseconds "$census" --seeds "0:$((tallies * seeds - 1))" --generations "$generations")

echo "merge of $tallies tallies of $generations generations ($bytes bytes in all):" \
    "fastest $(seconds "${sorted[0]}") s, median $(seconds "${sorted[2]}") s"
echo "one census of the same $((tallies * seeds)) seeds: $(seconds "$whole") s"
