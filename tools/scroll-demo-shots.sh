#!/usr/bin/env bash
# Takes a row of screenshots of the scroll demo's list pulled past its start and springing back, in the real SDL
# window under a virtual X display: one at rest, one while the mouse holds the list pulled down, then pictures
# in quick succession after the release. Needs xvfb, xdotool and imagemagick, and a release build of the demo
# (cmake --preset release && cmake --build --preset release --target scroll_demo).
# Usage: tools/scroll-demo-shots.sh OUT_DIR [TIME_SCALE]
#   TIME_SCALE slows the list's motion (default 0.1: the 0.2 s spring back takes 2 s) so the screenshots, each of
#   which takes a good part of a second, catch it on its way; the drag itself is never slowed.
set -euo pipefail
out=${1:?usage: scroll-demo-shots.sh OUT_DIR [TIME_SCALE]}
scale=${2:-0.1}
root=$(cd "$(dirname "$0")/.." && pwd)
demo=${ZEMBRIN_SCROLL_DEMO:-$root/build/release/bench/scroll_demo}
mkdir -p "$out"
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 450x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
demo_pid=
trap 'kill $demo_pid $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display
SDL_AUDIODRIVER=dummy "$demo" --time-scale "$scale" &
demo_pid=$!
window=
for _ in $(seq 50); do
    window=$(xdotool search --name "Scroll demo" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no demo window" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The canvas is 720 wide; the list's upper part lies a quarter of the window's height from its top.
x=$(( X + WIDTH / 2 ))
y=$(( Y + HEIGHT / 4 ))
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
shot 0-rest
xdotool mousemove "$x" "$y" mousedown 1
for i in $(seq 1 25); do
    xdotool mousemove "$x" $(( y + 10 * i ))
    sleep 0.016
done
sleep 0.3
shot 1-pulled
xdotool mouseup 1
for i in 2 3 4 5 6 7; do
    shot "$i-released"
done
sleep 2
shot 8-settled
