#!/usr/bin/env bash
# A scripted session (tests/fixtures/playthrough/first.script, or another script there) played in the real window
# under a virtual display, clicked with xdotool at the points a headless run of the same script finds, with its
# screenshots.
# Usage: tools/window-playthrough.sh [WIDTHxHEIGHT] [OUTDIR] [SCRIPT]   (ZEMBRIN_GAME picks the build, release by
# default; SCRIPT is a file of tests/fixtures/playthrough, first.script by default)
set -euo pipefail
size=${1:-720x1280}
out=${2:-/tmp/zembrin-window-playthrough}
script=${3:-first.script}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${ZEMBRIN_GAME:-$root/build/release/zembrin-bingo}
rm -rf "$out"
mkdir -p "$out"
python3 "$root/tools/script-to-window.py" "$game" "$root/tests/fixtures/playthrough/$script" "$size" \
    "$out/steps.txt" 1.5 --seed 7
ZEMBRIN_GAME=$game "$root/tools/window-play.sh" "$out/steps.txt" "$size" "$out/shots" -- --data-dir "$out/data" --seed 7
