#!/usr/bin/env bash
# Runs gapeaks-trace and gapeaks-census of two builds on the same arguments and
# fails unless every output byte agrees: the native build against the arm64
# one under qemu-aarch64, for example, or against the i386 one, which runs
# here as it is.
#
#   scripts/compare-platforms.sh NATIVE_BUILD OTHER_BUILD [EMULATOR [ARG...]]
#
# The other build's programs run under EMULATOR and its arguments, or
# directly without one. Its census runs three times: with the engine it
# chooses by timing its engines there, with the lanes of its baseline
# instruction set (SSE2, NEON) and with the runs one by one, whichever of
# them the timing picks; all must give the native bytes. A build without gapeaks-census (riscv64) has its traces
# compared only.
#
# A handful of seeds can agree by chance even where the scores differ in a
# last bit; twenty thousand runs of a census, each seed's outcome listed, do not.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 NATIVE_BUILD OTHER_BUILD [EMULATOR [ARG...]]" >&2
    exit 2
fi
native=$1
other=$2
shift 2
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# NAME ENGINE TOOL ARGS...: runs TOOL of both builds, the other one with
# GAPEAKS_CENSUS_ENGINE=ENGINE unless ENGINE is empty; RUNS in ARGS names a
# runs file. The native side runs once per NAME.
both() {
    local name=$1 engine=$2 tool=$3
    shift 3
    local program=tools/${tool#gapeaks-}/$tool
    if [ ! -e "$work/$name.native" ]; then
        "$native/$program" "${@//RUNS/$work/$name.runs.native}" > "$work/$name.native" 2> /dev/null
    fi
    local environment=()
    if [ -n "$engine" ]; then
        environment=("GAPEAKS_CENSUS_ENGINE=$engine")
    fi
    env "${environment[@]}" "${emulator[@]}" "$other/$program" "${@//RUNS/$work/$name.runs.other}" \
        > "$work/$name.other" 2> /dev/null
    cmp "$work/$name.native" "$work/$name.other"
    if [ -e "$work/$name.runs.native" ]; then
        cmp "$work/$name.runs.native" "$work/$name.runs.other"
    fi
}

seeds=(0 64 135 99805 86399999 4294967295)
for seed in "${seeds[@]}"; do
    both "trace-$seed" "" gapeaks-trace --seed "$seed" --generations 1000 --population
done
if [ ! -e "$other/tools/census/gapeaks-census" ]; then
    echo "compare-platforms.sh: traces of ${#seeds[@]} seeds agree byte for byte (no census in $other)"
    exit 0
fi
for engine in "" baseline one-by-one; do
    both census "$engine" gapeaks-census --seeds 0:19999 --generations 100 --runs RUNS
    both census-top "$engine" gapeaks-census --seeds 4294947296:4294967295 --generations 300 \
        --runs RUNS
done
echo "compare-platforms.sh: traces of ${#seeds[@]} seeds and censuses of 40000 seeds, by the" \
    "chosen engine, the baseline lanes and one by one, agree byte for byte"
