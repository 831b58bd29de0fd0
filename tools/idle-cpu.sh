#!/usr/bin/env bash
# Measures what the lobby at rest costs in the real window: the game runs under a virtual X display with the terms
# already accepted, the lobby is left alone for SETTLE seconds, then the game's CPU time (all its threads, user and
# system) is read from /proc over MEASURE seconds and printed as a share of one core. The virtual display's own
# share is printed beside it. Needs xvfb (apt-get install xvfb); imagemagick too when SHOT is given.
# Usage: tools/idle-cpu.sh [WIDTHxHEIGHT] [SETTLE] [MEASURE] [SHOT.png] [-- game arguments]
#   (ZEMBRIN_GAME picks the build, release by default; the defaults are 720x1280, 20 s and 10 s)
set -euo pipefail
size=${1:-720x1280}
settle=${2:-20}
measure=${3:-10}
shot=${4:-}
shift $(( $# >= 4 ? 4 : $# ))
[ "${1:-}" = "--" ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
game=${ZEMBRIN_GAME:-$root/build/release/zembrin-bingo}
[ -x "$game" ] || { echo "idle-cpu: no game at $game (build it: cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "idle-cpu: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }

data=$(mktemp -d /tmp/zembrin-idle-XXXXXX)
# A player who has accepted the terms: the game goes straight through loading to the lobby.
printf '{"zembrin_agreed": 1}\n' > "$data/prefs.json"
display=:$(( 200 + RANDOM % 300 ))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
trap 'kill $game_pid $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --screen "$size" --data-dir "$data" "$@" &
game_pid=$!

# Clock ticks of user and system time of a process, all its threads (fields 14 and 15 of /proc/PID/stat; the
# command name in field 2 may hold spaces, so the fields are counted after its closing parenthesis).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "idle-cpu: the game stopped" >&2; exit 1; }
hz=$(getconf CLK_TCK)
g0=$(ticks "$game_pid"); x0=$(ticks "$xvfb"); t0=$(date +%s.%N)
sleep "$measure"
g1=$(ticks "$game_pid"); x1=$(ticks "$xvfb"); t1=$(date +%s.%N)
kill -0 "$game_pid" 2>/dev/null || { echo "idle-cpu: the game stopped" >&2; exit 1; }
if [ -n "$shot" ]; then
    DISPLAY=$display import -window root "$shot"
fi
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v size="$size" 'BEGIN {
    s = t1 - t0
    printf "lobby at rest, %s, %.1f s: game %.1f%% of one core, virtual display %.1f%%\n", size, s,
        100 * g / hz / s, 100 * x / hz / s }'
[ -n "$shot" ] && echo "wrote $shot"
exit 0
