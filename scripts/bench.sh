#!/usr/bin/env bash
# Builds the release tree and runs the benchmarks under bench/ that the README's table quotes, one after the other
# on this machine, then prints the table from their results. Not part of the tests (scripts/test.sh).
# Usage: scripts/bench.sh [OUTDIR]   (OUTDIR: where each benchmark's JSON goes, default build/release/bench-results;
# JOBS=N sets the build's parallel jobs, 4 by default; BASELINE=COMMIT the commit whose headless frame the frame rows
# are set against, by default main as it was before the frame work: built once into build/compare/<commit>/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
out=${1:-build/release/bench-results}
jobs=${JOBS:-4}
benches=(startup_bench loading_bench memory_bench classic_bench ninety_screen_bench)
baseline=${BASELINE:-48c0ceda8e05b0c050f5d52a753056b65f0383b8}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target zembrin-bingo bare_window "${benches[@]}"
mkdir -p "$out"
# Windows open on the offscreen video driver unless a display is there; sound goes nowhere.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run() {
    local name=$1
    shift
    echo "== $name" >&2
    "build/release/bench/$name" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@"
}
run startup_bench
# The phone's four processors; the one at a time of a device reporting more than eight is in the benchmark too.
run loading_bench
run memory_bench
# Whole rounds on screen as a player plays them (allocations a frame), the software renderer drawing what changed
# beside a whole draw and a frame's memset.
run classic_bench --benchmark_filter='BM_ClassicRoundOnScreen|BM_ClassicScreenRender$|BM_ClassicScreenRenderChanges|BM_FrameMemset'
run ninety_screen_bench --benchmark_filter='BM_NinetyRoundOnScreen'
# The steady headless frame against the baseline's, in turns in the same run.
echo "== frame against $baseline" >&2
bench/compare.sh --ref "$baseline" --rounds 5 --json "$out/frame_classic.json" classic_bench \
    --benchmark_filter='BM_ClassicScreenUpdate$'
bench/compare.sh --ref "$baseline" --rounds 3 --json "$out/frame_ninety.json" ninety_screen_bench \
    --benchmark_filter='BM_NinetyScreenUpdate$'
python3 scripts/bench-table.py "$out"
