#!/usr/bin/env bash
# Builds the web pages into build-web/site, the search compiled to
# WebAssembly with Debian's emscripten, and serves them on
# http://127.0.0.1:8000 (loopback only).
#
#   scripts/web.sh            # build and serve
#   scripts/web.sh --build    # only build
#   PORT=8080 scripts/web.sh  # serve on another port
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

serve=yes
case "${1:-}" in
  "") ;;
  --build) serve=no ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac

gapeaks_install_packages "${gapeaks_web_packages[@]}"

# Debian's emscripten finds its JavaScript modules (acorn) only there.
export NODE_PATH=/usr/share/nodejs
engine=build-web/engine
site=build-web/site
emcmake cmake -S web -B "$engine" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$engine" --parallel "$(nproc)"

rm -rf "$site"
mkdir -p "$site/engine"
cp web/*.html "$site/"
cp -r web/css web/js "$site/"
cp "$engine/src/wasm/engine.js" "$engine/src/wasm/engine.wasm" "$site/engine/"
echo "built $site" >&2

if [[ $serve == yes ]]; then
  exec python3 web/serve.py "$site" "${PORT:-8000}"
fi
