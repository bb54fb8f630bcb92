#!/usr/bin/env bash
# Builds the web pages into build-web/site, the search compiled to
# WebAssembly with Debian's emscripten, and serves them on
# http://127.0.0.1:PORT (loopback only; PORT 8000 unless set).
#
#   scripts/web.sh            # build and serve
#   scripts/web.sh --build    # only build
#   PORT=8080 scripts/web.sh  # serve on another port
#
# build-web/site is a folder of static files: any web server can serve it
# as it is (see the README, "In a browser").
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<USAGE
usage: $0 [--build]
Builds the web pages into build-web/site and serves them on
http://127.0.0.1:PORT, this machine only; --build only builds them.
  PORT   the port to serve on, 1 to 65535 (default 8000)
USAGE
}

serve=yes
case "${1:-}" in
  "") ;;
  --build) serve=no ;;
  --help | -h) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
if [[ $# -gt 1 ]]; then
  usage >&2
  exit 2
fi
port=${PORT:-8000}
if [[ $serve == yes ]] && ! [[ $port =~ ^[1-9][0-9]{0,4}$ && $port -le 65535 ]]; then
  echo "$0: PORT must be a port number from 1 to 65535, not '$port'" >&2
  usage >&2
  exit 2
fi

source scripts/packages.sh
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
cp web/manifest.webmanifest "$site/"
# The pages' texts in their other languages: each catalogue checked and
# compiled by msgfmt, and read back into the JSON that the pages load.
python3 web/po/build.py "$site/i18n" build-web/po
mkdir -p "$site/icons"
cp packaging/gapeaks.svg "$site/icons/"

# The service worker keeps this build's files for use offline: it is given
# their list and a digest of them, which changes with any byte of the site.
files=$(cd "$site" && find . -type f -printf '%P\n' | LC_ALL=C sort)
version=$(cd "$site" && sha256sum $files | sha256sum | cut -c1-16)
list=$(printf '"%s",' $files)
sed -e "s|^const SiteFiles = \[\];\$|const SiteFiles = [${list%,}];|" \
    -e "s|^const SiteVersion = 'unbuilt';\$|const SiteVersion = '$version';|" web/sw.js > "$site/sw.js"
if ! grep -q "^const SiteVersion = '$version';\$" "$site/sw.js" ||
   grep -q '^const SiteFiles = \[\];$' "$site/sw.js"; then
  echo "$0: could not write the site's files into $site/sw.js" >&2
  exit 1
fi
echo "built $site" >&2

if [[ $serve == yes ]]; then
  exec python3 web/serve.py "$site" "$port"
fi
