#!/usr/bin/env bash
# Plays the game in a real window under a virtual X display, clicked with xdotool from a list of steps, and takes
# screenshots on the way. Needs xvfb, xdotool and imagemagick.
# Usage: tools/window-play.sh STEPS WIDTHxHEIGHT OUTDIR [-- game arguments]
# Steps, one a line (# comments):
#   wait SECONDS         let the game run
#   click X Y            a click at a point of the canvas, in canvas pixels from its top-left corner (as the
#                        headless dump's "centres" give them); converted to the window's pixels here
#   drag X Y DX DY SECS  a press at X Y, a move by DX DY (canvas pixels) over SECS seconds, a release
#   key NAME             an X key name (Escape is the back key)
#   shot NAME.png        a screenshot of the window into OUTDIR
set -euo pipefail
steps=${1:?usage: window-play.sh STEPS WxH OUTDIR [-- game arguments]}
size=${2:?size WxH}
outdir=${3:?output folder}
shift 3
[ "${1:-}" = "--" ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
game=${ZEMBRIN_GAME:-$root/build/release/zembrin-bingo}
mkdir -p "$outdir"
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
trap 'kill $game_pid $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --screen "$size" "$@" &
game_pid=$!
export DISPLAY=$display
# The window may be fitted to the display: clicks go to where its canvas really is. The canvas is 720 wide and
# as tall as the window's shape; a window wider than 9:16 letterboxes a 720x1280 canvas.
wid=$(xdotool search --sync --name 'Zembrin Bingo' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r scale offx offy < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$X" -v y="$Y" 'BEGIN {
    if (h * 9 >= w * 16) { s = w / 720; printf "%f %f %f\n", s, x, y }
    else { s = h / 1280; printf "%f %f %f\n", s, x + (w - 720 * s) / 2, y } }')
while read -r cmd a b c d e || [ -n "${cmd:-}" ]; do
    case "$cmd" in
    ''|'#'*) ;;
    wait) sleep "$a" ;;
    click)
        x=$(awk -v v="$a" -v s="$scale" -v o="$offx" 'BEGIN { printf "%d", o + v * s }')
        y=$(awk -v v="$b" -v s="$scale" -v o="$offy" 'BEGIN { printf "%d", o + v * s }')
        xdotool mousemove "$x" "$y" click 1 ;;
    drag)
        x=$(awk -v v="$a" -v s="$scale" -v o="$offx" 'BEGIN { printf "%d", o + v * s }')
        y=$(awk -v v="$b" -v s="$scale" -v o="$offy" 'BEGIN { printf "%d", o + v * s }')
        # A finger moves a little every frame: one step every 1/60 s (a few big jumps would be a violent flick).
        n=$(awk -v t="$e" 'BEGIN { n = int(t * 60); printf "%d", n < 1 ? 1 : n }')
        xdotool mousemove "$x" "$y" mousedown 1
        for k in $(seq 1 "$n"); do
            # The pointer stays on the screen (a drag past its edge stops there).
            mx=$(awk -v x="$x" -v d="$c" -v s="$scale" -v k="$k" -v n="$n" 'BEGIN { v = x + d * s * k / n; printf "%d", v < 0 ? 0 : v }')
            my=$(awk -v y="$y" -v d="$d" -v s="$scale" -v k="$k" -v n="$n" 'BEGIN { v = y + d * s * k / n; printf "%d", v < 0 ? 0 : v }')
            sleep "$(awk -v t="$e" -v n="$n" 'BEGIN { printf "%f", t / n }')"
            xdotool mousemove -- "$mx" "$my"
        done
        xdotool mouseup 1 ;;
    key) xdotool key "$a" ;;
    shot) import -window root "$outdir/$a"; echo "wrote $outdir/$a" ;;
    *) echo "window-play: unknown step '$cmd'" >&2; exit 2 ;;
    esac
    if ! kill -0 "$game_pid" 2>/dev/null; then
        echo "window-play: the game stopped" >&2
        exit 1
    fi
done < "$steps"
