#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --preset ci -j "$jobs"
