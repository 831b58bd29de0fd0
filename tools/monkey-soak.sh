#!/usr/bin/env bash
# A long soak of random taps through every screen (the test suite runs a short one), under the sanitizers.
# Usage: tools/monkey-soak.sh [TAPS] [SEEDS]   e.g. tools/monkey-soak.sh 5000 4
set -euo pipefail
taps=${1:-5000}
seeds=${2:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target tests_app
for seed in $(seq 1 "$seeds"); do
    echo "== seed $seed, $taps taps"
    ZEMBRIN_MONKEY_TAPS=$taps ZEMBRIN_MONKEY_SEED=$seed SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        build/sanitize/tests/tests_app --gtest_filter='Monkey.*' | grep -E 'screens reached|OK|FAILED|Failure' || true
done
