#!/usr/bin/env bash
# A long soak of random taps through every screen (the test suite runs a short one), under the sanitizers.
# Usage: tools/monkey-soak.sh [TAPS] [SEEDS]   e.g. tools/monkey-soak.sh 5000 4
# Each seed's whole output (the game's log, a sanitizer's report) is kept in build/sanitize/monkey/seed-N.log; a
# seed that fails prints its failures and the end of its log, and makes the script fail.
set -euo pipefail
taps=${1:-5000}
seeds=${2:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "${BUILD_JOBS:-4}" --target tests_app
logs=build/sanitize/monkey
mkdir -p "$logs"
failed=0
for seed in $(seq 1 "$seeds"); do
    echo "== seed $seed, $taps taps"
    log="$logs/seed-$seed.log"
    start=$(date +%s)
    if ZEMBRIN_MONKEY_TAPS=$taps ZEMBRIN_MONKEY_SEED=$seed SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        build/sanitize/tests/tests_app --gtest_filter='Monkey.*' >"$log" 2>&1; then
        grep -E '^(screens reached|game starts)' "$log" || true
        echo "   clean in $(($(date +%s) - start)) s"
    else
        failed=1
        echo "   FAILED after $(($(date +%s) - start)) s (whole log: $log)"
        grep -E 'Failure|ERROR: |runtime error|SUMMARY' "$log" | head -20 || true
        tail -40 "$log"
    fi
done
exit "$failed"
