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
# Every variant of a table, the extremes of each setting among them, is
# compared too: its trace with the population, the diversity and the
# matings, and its census with the runs and the exact tally, which each
# build must also merge from the other's file; so is a census of the
# populations' diversity, of the window's search and of each variant.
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

# The arguments of one side: RUNS and TALLY in them become files of that side,
# NAME.runs.SIDE and NAME.tally.SIDE.
arguments() { # NAME SIDE ARGS...
    local name=$1 side=$2
    shift 2
    local argument
    files=()
    for argument in "$@"; do
        argument=${argument//RUNS/$work/$name.runs.$side}
        files+=("${argument//TALLY/$work/$name.tally.$side}")
    done
}

# NAME ENGINE TOOL ARGS...: runs TOOL of both builds, the other one with
# GAPEAKS_CENSUS_ENGINE=ENGINE unless ENGINE is empty, and compares their
# outputs and the files that RUNS and TALLY in ARGS name. The native side
# runs once per NAME.
both() {
    local name=$1 engine=$2 tool=$3
    shift 3
    local program=tools/${tool#gapeaks-}/$tool
    if [ ! -e "$work/$name.native" ]; then
        arguments "$name" native "$@"
        "$native/$program" "${files[@]}" > "$work/$name.native" 2> /dev/null
    fi
    local environment=()
    if [ -n "$engine" ]; then
        environment=("GAPEAKS_CENSUS_ENGINE=$engine")
    fi
    arguments "$name" other "$@"
    env "${environment[@]}" "${emulator[@]}" "$other/$program" "${files[@]}" \
        > "$work/$name.other" 2> /dev/null
    cmp "$work/$name.native" "$work/$name.other"
    local file
    for file in runs tally; do
        if [ -e "$work/$name.$file.native" ]; then
            cmp "$work/$name.$file.native" "$work/$name.$file.other"
        fi
    done
}

# NAME: each build merges the other's tally of NAME into the census that
# the native build wrote.
merge_across() {
    local name=$1
    "$native/tools/census/gapeaks-census" --merge "$work/$name.tally.other" \
        > "$work/$name.merged.native" 2> /dev/null
    "${emulator[@]}" "$other/tools/census/gapeaks-census" --merge "$work/$name.tally.native" \
        > "$work/$name.merged.other" 2> /dev/null
    cmp "$work/$name.native" "$work/$name.merged.native"
    cmp "$work/$name.native" "$work/$name.merged.other"
}

# Variants as population size, parents, elites and mutation chances: the
# extremes of each, a last mating that fills one row, an even number of rows
# past the elites in an odd population and in the largest, more elites than
# parents.
variants=(
    "2 1 0 0" "2 2 2 8" "3 3 1 8" "33 5 3 5" "33 33 0 8" "50 10 30 2"
    "256 1 0 8" "256 256 256 0" "256 128 1 2"
)
shape() { # VARIANT: its options
    local sizes
    read -r -a sizes <<< "$1"
    options=(--population-size "${sizes[0]}" --parents "${sizes[1]}" --elites "${sizes[2]}"
        --mutations "${sizes[3]}")
}

seeds=(0 64 135 99805 86399999 4294967295)
for seed in "${seeds[@]}"; do
    both "trace-$seed" "" gapeaks-trace --seed "$seed" --generations 1000 --population
done
for v in "${!variants[@]}"; do
    shape "${variants[v]}"
    both "trace-variant-$v" "" gapeaks-trace --seed 99805 --generations 200 "${options[@]}" \
        --population --diversity --matings RUNS
done
if [ ! -e "$other/tools/census/gapeaks-census" ]; then
    echo "compare-platforms.sh: traces of ${#seeds[@]} seeds and of ${#variants[@]} variants" \
        "with their matings agree byte for byte (no census in $other)"
    exit 0
fi
for engine in "" baseline one-by-one; do
    both census "$engine" gapeaks-census --seeds 0:19999 --generations 100 --runs RUNS
    both census-top "$engine" gapeaks-census --seeds 4294947296:4294967295 --generations 300 \
        --runs RUNS
    # The diversity's sums, of every run to its last generation.
    both census-diversity "$engine" gapeaks-census --seeds 0:4999 --generations 100 --diversity \
        --tally TALLY
    for v in "${!variants[@]}"; do
        shape "${variants[v]}"
        both "census-variant-$v" "$engine" gapeaks-census --seeds 0:199 --generations 50 \
            "${options[@]}" --runs RUNS --tally TALLY
        both "census-diversity-variant-$v" "$engine" gapeaks-census --seeds 0:99 \
            --generations 50 "${options[@]}" --diversity --tally TALLY
    done
done
merge_across census-diversity
for v in "${!variants[@]}"; do
    merge_across "census-variant-$v"
    merge_across "census-diversity-variant-$v"
done
echo "compare-platforms.sh: traces of ${#seeds[@]} seeds and of ${#variants[@]} variants with" \
    "their matings, and censuses of 40000 seeds and of 200 seeds of each variant with their" \
    "tallies, with and without the diversity, by the chosen engine, the baseline lanes and one by one, agree byte for byte," \
    "and each build merges the other's tallies"
