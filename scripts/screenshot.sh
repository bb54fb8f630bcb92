#!/usr/bin/env bash
# Makes docs/screenshot.png: the window mid-run, photographed under Xvfb with
# openbox drawing the frame. Needs Xvfb, openbox, xdotool and ImageMagick.
#
#   scripts/screenshot.sh                  # uses build/src/app/gapeaks (scripts/run.sh builds it)
#   GAPEAKS_BIN=path/to/gapeaks scripts/screenshot.sh
#   SHOTS_DIR=/tmp/shots scripts/screenshot.sh   # also before-start.png, paused.png, tooltip.png
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${GAPEAKS_BIN:-$root/build/src/app/gapeaks}
out=${SCREENSHOT_OUT:-$root/docs/screenshot.png}
generations=${GENERATIONS:-4}

for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[[ -x $bin ]] || { echo "screenshot.sh: no program at $bin; build it first" >&2; exit 1; }

# A display number nobody uses.
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
done
export DISPLAY=:$display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$bin" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
sleep 1 # the first paint and the frame's arrival

shoot() {
    # The window's place and outer size are fixed, so the shot is cut there.
    import -window root -crop 696x501+304+127 +repage "$1"
}

if [[ -n ${SHOTS_DIR:-} ]]; then
    mkdir -p "$SHOTS_DIR"
    shoot "$SHOTS_DIR/before-start.png"
fi

# START sits at 592,24 in the client area, 75 x 25.
xdotool mousemove --window "$window" 629 36 click 1
sleep "$generations.5"
mkdir -p "$(dirname "$out")"
shoot "$out"

if [[ -n ${SHOTS_DIR:-} ]]; then
    cp "$out" "$SHOTS_DIR/running.png"
    xdotool mousemove --window "$window" 629 36 click 1
    sleep 1.5
    shoot "$SHOTS_DIR/paused.png"
    # The pointer resting on "Begin" brings up its tooltip, the seed in the
    # desktop's language (LANGUAGE=ru scripts/screenshot.sh).
    xdotool mousemove --window "$window" 250 110
    sleep 2
    shoot "$SHOTS_DIR/tooltip.png"
fi
echo "wrote $out"
