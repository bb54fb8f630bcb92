#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds the example
# programs against that prefix alone, once with CMake's find_package and once
# with pkg-config, then checks that they print what the tools print.
#
#   tests/install/test-installed.sh BUILD_DIR CXX GAPEAKS_TRACE [GAPEAKS_CENSUS]
#
# Without GAPEAKS_CENSUS the library holds the search alone and the census
# program is not built.
set -euo pipefail

if [[ $# -lt 3 || $# -gt 4 ]]; then
    echo "usage: $0 BUILD_DIR CXX GAPEAKS_TRACE [GAPEAKS_CENSUS]" >&2
    exit 2
fi
build=$1
cxx=$2
trace=$3
census=${4:-}
example=$(cd "$(dirname "$0")/example" && pwd)
guide=$(cd "$(dirname "$0")/../.." && pwd)/docs/libraries.md

work=$(mktemp -d "${TMPDIR:-/tmp}/gapeaks-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}
# Runs a command quietly, showing its output only when it fails.
quiet() {
    local log=$work/log
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "failed: $*" >&2
        return 1
    fi
}

# The guide to the library shows the program this test builds, indented as a
# code block.
shown=$(sed 's/^./    &/' "$example/SeedRun.cpp")
if [[ $(<"$guide") == *"$shown"* ]]; then
    pass "docs/libraries.md shows SeedRun.cpp as it is"
else
    fail "the example of docs/libraries.md is not SeedRun.cpp"
fi

quiet cmake --install "$build" --prefix "$prefix"
pass "installed into a temporary prefix"
# The library's folder, lib or the architecture's below it.
pc=$(find "$prefix" -name gapeaks.pc)
[[ -n $pc && $pc != *$'\n'* ]] || {
    echo "FAIL: no single gapeaks.pc installed: '$pc'" >&2
    exit 1
}
libdir=$(dirname "$(dirname "$pc")")

# Each installed header compiles on its own against the installed tree: none
# includes a header that was left out.
headers=("$prefix"/include/gapeaks/*.h)
for header in "${headers[@]}"; do
    name=$(basename "$header")
    if ! echo "#include <gapeaks/$name>" |
        "$cxx" -std=c++20 -fsyntax-only -I"$prefix/include" -x c++ - 2>"$work/header.log"; then
        fail "<gapeaks/$name> does not compile alone:"$'\n'"$(cat "$work/header.log")"
    fi
done
pass "the ${#headers[@]} installed headers compile each on its own"

declare -A sources=([seed_run]=SeedRun.cpp [seed_census]=SeedCensus.cpp)
with_census=OFF
programs=(seed_run)
if [[ -n $census ]]; then
    with_census=ON
    programs+=(seed_census)
fi

# With CMake: nothing but the temporary prefix to find the package in.
quiet cmake -S "$example" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DWITH_CENSUS=$with_census
found=$(sed -n 's/^gapeaks_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
if [[ $found == "$libdir/cmake/gapeaks" ]]; then
    pass "find_package(gapeaks) found the installed package"
else
    fail "find_package(gapeaks) found '$found', not the one in $prefix"
fi
quiet cmake --build "$work/cmake" --parallel 4
mkdir -p "$work/pc"

# With pkg-config, the compiler and the flags it gives alone.
export PKG_CONFIG_PATH=$libdir/pkgconfig
read -r -a flags <<<"$(pkg-config --cflags --libs gapeaks)"
for program in "${programs[@]}"; do
    quiet "$cxx" -std=c++20 -O2 "$example/${sources[$program]}" -o "$work/pc/$program" "${flags[@]}"
done
pass "pkg-config --cflags --libs gapeaks: ${flags[*]}"

"$trace" --seed 135 >"$work/trace.csv"
if [[ -n $census ]]; then
    # The tool's table with the columns the program writes.
    "$census" --seeds 0:999 2>/dev/null >"$work/census.csv"
fi
for build_kind in cmake pc; do
    for program in "${programs[@]}"; do
        want=$work/trace.csv
        [[ $program == seed_census ]] && want=$work/census.csv
        if ! "$work/$build_kind/$program" >"$work/got.csv"; then
            fail "$program built by $build_kind failed"
        elif cmp -s "$work/got.csv" "$want"; then
            pass "$program built by $build_kind prints what $(basename "$want" .csv) prints"
        else
            fail "$program built by $build_kind differs from the tool:"$'\n'"$(diff "$want" "$work/got.csv" | head -n 10)"
        fi
    done
done

if [[ $failures -gt 0 ]]; then
    echo "installed library: $failures failed" >&2
    exit 1
fi
echo "installed library: every check passed"
