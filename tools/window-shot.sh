#!/usr/bin/env bash
# Starts the game in a real window under a virtual X display and takes a screenshot of the whole screen, to look
# at what the window shows. Needs xvfb and imagemagick (apt-get install xvfb imagemagick xdotool).
# Usage: tools/window-shot.sh OUT.png [WIDTHxHEIGHT] [SECONDS] [-- game arguments]
set -euo pipefail
out=${1:?usage: window-shot.sh OUT.png [WxH] [SECONDS]}
size=${2:-720x1280}
wait_s=${3:-3}
shift $(( $# >= 3 ? 3 : $# ))
[ "${1:-}" = "--" ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
game=${ZEMBRIN_GAME:-$root/build/release/zembrin-bingo}
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game_pid $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --screen "$size" "$@" &
game_pid=$!
sleep "$wait_s"
DISPLAY=$display import -window root "$out"
echo "wrote $out"
