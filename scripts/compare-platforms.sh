#!/usr/bin/env bash
# Runs gapeaks-trace and gapeaks-census of two builds on the same arguments and
# fails unless every output byte agrees: the native build against the arm64
# one under qemu-aarch64, for example.
#
#   scripts/compare-platforms.sh NATIVE_BUILD OTHER_BUILD [EMULATOR]
#
# A handful of seeds can agree by chance even where the scores differ in a
# last bit; twenty thousand runs of a census, each seed's outcome listed, do not.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 NATIVE_BUILD OTHER_BUILD [EMULATOR]" >&2
    exit 2
fi
native=$1
other=$2
emulator=${3:-qemu-aarch64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

both() { # NAME TOOL ARGS...: runs TOOL of both builds; RUNS in ARGS names a runs file
    local name=$1 tool=$2 side
    shift 2
    for side in native other; do
        local build=$native run=()
        if [ "$side" = other ]; then
            build=$other
            run=("$emulator")
        fi
        "${run[@]}" "$build/tools/${tool#gapeaks-}/$tool" "${@//RUNS/$work/$name.runs.$side}" \
            > "$work/$name.$side" 2> /dev/null
    done
    cmp "$work/$name.native" "$work/$name.other"
    if [ -e "$work/$name.runs.native" ]; then
        cmp "$work/$name.runs.native" "$work/$name.runs.other"
    fi
}

for seed in 0 64 135 99805 86399999 4294967295; do
    both "trace-$seed" gapeaks-trace --seed "$seed" --generations 1000 --population
done
both census gapeaks-census --seeds 0:19999 --generations 100 --runs RUNS
both census-top gapeaks-census --seeds 4294947296:4294967295 --generations 300 --runs RUNS
echo "compare-platforms.sh: traces of 6 seeds and censuses of 40000 seeds agree byte for byte"
