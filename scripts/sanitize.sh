#!/usr/bin/env bash
# The correctness pass under the sanitizers, longer than scripts/test.sh and not part of it:
#   1. every test under clang's address and undefined-behaviour sanitizers (preset "sanitize", leaks checked at
#      each test program's exit),
#   2. every test again under the thread sanitizer (preset "sanitize-thread": the preference and analytics
#      writers, the asset workers and the HTTP worker against the game's thread),
#   3. the monkey soak (tools/monkey-soak.sh) and
#   4. every fuzz harness (tools/fuzz.sh) for a while each.
#
#   scripts/sanitize.sh [TAPS [SEEDS [FUZZ_SECONDS]]]    defaults: 3000 taps, 3 seeds, 30 s a harness
#
# JOBS (default 4) sets the compile jobs and the tests run side by side. Needs no display. Stops at the first
# stage that fails; a sanitizer's report is in that stage's output (or the log it names).
set -euo pipefail
cd "$(dirname "$0")/.."
taps=${1:-3000}
seeds=${2:-3}
fuzz_seconds=${3:-30}
jobs=${JOBS:-4}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Beyond the defaults (leaks checked at exit): a stack frame used after its function returned, and one global
# read by another's initialiser before it was made.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
scripts/setup-debian.sh sanitize
started=$(date +%s)
stage() {
    echo
    echo "==== $1 ($(($(date +%s) - started)) s so far)"
}

stage "every test, address and undefined-behaviour sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

stage "every test, thread sanitizer"
cmake --preset sanitize-thread >/dev/null
cmake --build --preset sanitize-thread -j "$jobs"
# A program with a report exits with 66 at its end, so its test fails with every report in its output. The
# suppressions cover only libraries built without the sanitizer (tools/tsan.supp says which and why).
TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$(pwd)/tools/tsan.supp" \
    ctest --preset sanitize-thread -j "$jobs"

stage "monkey soak"
BUILD_JOBS=$jobs tools/monkey-soak.sh "$taps" "$seeds"

stage "fuzz harnesses, $fuzz_seconds s each"
FUZZ_JOBS=$jobs FUZZ_BUILD_JOBS=$jobs tools/fuzz.sh "$fuzz_seconds"

stage "done: no finding"
