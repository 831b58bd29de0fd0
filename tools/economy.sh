#!/usr/bin/env bash
# Remakes the economy plots of the README: builds the simulator (release), plays the default run (2,000 players,
# the four policies in turn, 30 days, seed 1, on every core, and 100,000 90-ball rounds per room), and draws
# docs/economy/*.png from it. Installs what it needs when missing (scripts/setup-debian.sh sim).
# Usage: tools/economy.sh [OUT_DIR]   (the run's CSV and summary; default build/economy)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh sim
out=${1:-build/economy}
cmake --preset release >/dev/null
cmake --build --preset release --target zembrin-sim -j "$(nproc 2>/dev/null || echo 2)"
build/release/tools/sim/zembrin-sim --players 2000 --days 30 --policy all --seed 1 --out "$out"
# Debian's own interpreter, where python3-matplotlib is installed (another python3 may come first on the path).
/usr/bin/python3 tools/sim/plot_economy.py "$out" docs/economy
echo "The plots are in docs/economy; the run's CSV and summary in $out"
