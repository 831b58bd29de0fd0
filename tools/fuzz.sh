#!/usr/bin/env bash
# Builds the fuzz harnesses of the configuration readers with clang (libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for a number of seconds: tools/fuzz.sh [seconds, default 60]. A crash stops the run
# with the input saved under build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_BUILD_JOBS:-4}
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZEMBRIN_FUZZ=ON -DZEMBRIN_BUILD_TESTS=OFF -DZEMBRIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target ConfigReaderFuzz UKConfigReaderFuzz

mkdir -p "$build/artifacts"
for entry in ConfigReaderFuzz:assets/Config/config.json UKConfigReaderFuzz:assets/Config/UKConfig.json; do
    harness=${entry%%:*}
    seed=${entry#*:}
    corpus="$build/corpus/$harness"
    mkdir -p "$corpus"
    cp "$seed" "$corpus/"
    echo "== $harness for $seconds s"
    "$build/fuzz/$harness" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$harness-" "$corpus"
done
echo "== no crash found"
