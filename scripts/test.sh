#!/usr/bin/env bash
# Builds gapeaks and runs every test, stage by stage:
#
#   native   this machine's build (build/) and its tests
#   i386     32-bit x86, cross-built (build-i386/), its tests run here
#   riscv64  riscv64 without oneTBB (build-riscv64/), its tests under qemu
#   arm64    arm64 (build-arm64/), its tests under qemu
#   s390x    big-endian s390x (build-s390x/), its tests under qemu
#   web      the web pages (build-web/) and their tests in chromium
#   slurm    the census as a Slurm job array on a real one-node cluster
#
# Without arguments it runs them all, in that order; with names, those
# stages only. Each other platform's tools must give the native build's
# output byte for byte (scripts/compare-platforms.sh), and the web pages are
# checked against the native tools, so those stages build them first.
# With --sanitize, builds a separate tree under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

all_stages=(native i386 riscv64 arm64 s390x web slurm)
jobs=$(nproc)
release=(-DCMAKE_BUILD_TYPE=Release -DGAPEAKS_WARNINGS_AS_ERRORS=ON)
# What a cross build leaves out: the window and pictures (Qt), and the
# benchmarks.
cross=(-DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF -DGAPEAKS_BUILD_BENCHMARKS=OFF)

configure_native() {
  gapeaks_install_packages
  cmake -S . -B build "${release[@]}"
}

stage_native() {
  configure_native
  cmake --build build --parallel "$jobs"
  ctest --test-dir build --output-on-failure --parallel "$jobs"
}

# The native tools that the other platforms and the web pages must match.
native_tools() {
  configure_native
  cmake --build build --parallel "$jobs" --target gapeaks-trace gapeaks-census
}

# arm64 and i386 take their libraries from Debian's multiarch packages.
stage_arm64() {
  native_tools
  gapeaks_install_cross_packages arm64
  cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake "${release[@]}" "${cross[@]}"
  cmake --build build-arm64 --parallel "$jobs"
  ctest --test-dir build-arm64 --output-on-failure --parallel "$jobs"
  bash scripts/compare-platforms.sh build build-arm64 qemu-aarch64
}

stage_i386() {
  native_tools
  gapeaks_install_cross_packages i386
  cmake -S . -B build-i386 --toolchain cmake/i686-linux-gnu.cmake "${release[@]}" "${cross[@]}"
  cmake --build build-i386 --parallel "$jobs"
  ctest --test-dir build-i386 --output-on-failure --parallel "$jobs"
  bash scripts/compare-platforms.sh build build-i386
}

# riscv64 has no Debian libraries: no oneTBB, so no parallel census, and
# GoogleTest built from its sources into build-riscv64/googletest.
stage_riscv64() {
  native_tools
  gapeaks_install_cross_packages riscv64
  local toolchain=$PWD/cmake/riscv64-linux-gnu.cmake
  local googletest=$PWD/build-riscv64/googletest
  cmake -S /usr/src/googletest -B build-riscv64/googletest-build --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest" >/dev/null
  cmake --build build-riscv64/googletest-build --parallel "$jobs"
  cmake --install build-riscv64/googletest-build >/dev/null
  cmake -S . -B build-riscv64/gapeaks --toolchain "$toolchain" "${release[@]}" "${cross[@]}" \
    -DGAPEAKS_BUILD_CENSUS=OFF -DGAPEAKS_COPY_XATTRS=OFF -DCMAKE_PREFIX_PATH="$googletest"
  cmake --build build-riscv64/gapeaks --parallel "$jobs"
  ctest --test-dir build-riscv64/gapeaks --output-on-failure --parallel "$jobs"
  bash scripts/compare-platforms.sh build build-riscv64/gapeaks qemu-riscv64
}

# s390x, big-endian: the cross compiler's C and C++ libraries, which its
# programs name with their loader; oneTBB, zlib and libattr unpacked from
# Debian's s390x packages into build-s390x/libraries; GoogleTest built from
# its sources into build-s390x/googletest.
stage_s390x() {
  native_tools
  gapeaks_install_cross_packages s390x
  local toolchain=$PWD/cmake/s390x-linux-gnu.cmake
  local libraries=$PWD/build-s390x/libraries
  local googletest=$PWD/build-s390x/googletest
  gapeaks_s390x_libraries "$libraries"
  cmake -S /usr/src/googletest -B build-s390x/googletest-build --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest" >/dev/null
  cmake --build build-s390x/googletest-build --parallel "$jobs"
  cmake --install build-s390x/googletest-build >/dev/null
  cmake -S . -B build-s390x/gapeaks --toolchain "$toolchain" "${release[@]}" "${cross[@]}" \
    -DGAPEAKS_S390X_LIBRARIES="$libraries" -DCMAKE_PREFIX_PATH="$googletest"
  cmake --build build-s390x/gapeaks --parallel "$jobs"
  ctest --test-dir build-s390x/gapeaks --output-on-failure --parallel "$jobs"
  bash scripts/compare-platforms.sh build build-s390x/gapeaks qemu-s390x
}

# The web pages: the engine built to WebAssembly with emscripten, the site in
# build-web/site, and the browser tests, headless chromium driven by npm's
# puppeteer-core (the pinned version, no browser download), checking the
# pages against the native tools.
stage_web() {
  native_tools
  gapeaks_install_packages "${gapeaks_web_packages[@]}"
  command -v npm >/dev/null || gapeaks_install_packages nodejs npm
  bash scripts/web.sh --build
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  local web_test
  for web_test in tests/web/*.test.mjs; do
    node --test "$web_test"
  done
}

# scripts/test-slurm-census.sh starts munged, slurmctld and slurmd with a
# minimal configuration of its own, runs scripts/slurm-census.sh over a small
# range of seeds against the native census, and stops the daemons.
stage_slurm() {
  native_tools
  gapeaks_install_packages "${gapeaks_slurm_packages[@]}"
  bash scripts/test-slurm-census.sh build
}

stage_sanitize() {
  gapeaks_install_packages
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAPEAKS_WARNINGS_AS_ERRORS=ON \
    -DGAPEAKS_SANITIZE=ON -DGAPEAKS_BUILD_BENCHMARKS=OFF
  cmake --build build-sanitize --parallel "$jobs"
  ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
}

usage() {
  echo "usage: $0 [--sanitize | STAGE...], STAGE one of: ${all_stages[*]}" >&2
  exit 2
}

if [ $# -eq 0 ]; then
  stages=("${all_stages[@]}")
elif [ $# -eq 1 ] && [ "$1" = --sanitize ]; then
  stages=(sanitize)
else
  for stage in "$@"; do
    case " ${all_stages[*]} " in
      *" $stage "*) ;;
      *) usage ;;
    esac
  done
  stages=("$@")
fi
for stage in "${stages[@]}"; do
  "stage_$stage"
done
