#!/usr/bin/env bash
# Builds gapeaks, gapeaks-trace and gapeaks-census and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

gapeaks_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target gapeaks gapeaks-trace gapeaks-census
exec build/src/app/gapeaks
