#!/usr/bin/env bash
# Builds the game (release) and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
# A window needs a display; without one there is nothing to show it on (and nothing to build it for).
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ] && [[ " $* " != *" --headless "* ]]; then
    echo "scripts/play.sh: there is no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
    echo "Run it on a desktop, under a virtual display (tools/window-shot.sh), or headless:" >&2
    echo "  scripts/play.sh --headless --script FILE" >&2
    exit 1
fi
scripts/setup-debian.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target zembrin-bingo
exec build/release/zembrin-bingo "$@"
