#!/usr/bin/env bash
# Builds the game (release) and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh play
cmake --preset release >/dev/null
cmake --build --preset release --target zembrin-bingo
exec build/release/zembrin-bingo "$@"
