#!/usr/bin/env bash
# Builds gapeaks and runs every test. With --sanitize, builds a separate tree
# under AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

build=build
options=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAPEAKS_SANITIZE=ON -DGAPEAKS_BUILD_BENCHMARKS=OFF)
    ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac

gapeaks_install_packages
cmake -S . -B "$build" -DGAPEAKS_WARNINGS_AS_ERRORS=ON "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

if [ "$build" = build ]; then
  # arm64: the search and the tools, without Qt, built with Debian's cross
  # compiler; their tests run under qemu-aarch64, and their output must be
  # this machine's byte for byte.
  gapeaks_install_cross_packages
  cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGAPEAKS_WARNINGS_AS_ERRORS=ON \
    -DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF -DGAPEAKS_BUILD_BENCHMARKS=OFF
  cmake --build build-arm64 --parallel "$(nproc)"
  ctest --test-dir build-arm64 --output-on-failure --parallel "$(nproc)"
  bash scripts/compare-platforms.sh build build-arm64
fi

# The web pages: the engine built to WebAssembly with emscripten, the site in
# build-web/site, and the browser tests, headless chromium driven by npm's
# puppeteer-core (the pinned version, no browser download), checking the
# pages against the native tools built above.
if [ "$build" = build ]; then
  gapeaks_install_packages "${gapeaks_web_packages[@]}"
  command -v npm >/dev/null || gapeaks_install_packages nodejs npm
  bash scripts/web.sh --build
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  for web_test in tests/web/*.test.mjs; do
    node --test "$web_test"
  done
fi

# --- Slurm: the census as a job array on a real one-node cluster ---
# scripts/test-slurm-census.sh starts munged, slurmctld and slurmd with a
# minimal configuration of its own, runs scripts/slurm-census.sh over a small
# range of seeds, against the census built above, and stops the daemons.
if [ "$build" = build ]; then
  gapeaks_install_packages "${gapeaks_slurm_packages[@]}"
  bash scripts/test-slurm-census.sh "$build"
fi
# --- end of Slurm ---
