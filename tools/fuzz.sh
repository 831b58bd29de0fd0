#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ with clang (libFuzzer, address and undefined-behaviour sanitizers) and runs
# each for a number of seconds, its corpus seeded from the game's assets and the test fixtures.
#
#   tools/fuzz.sh [SECONDS [HARNESS...]]    SECONDS per harness (default 60); all harnesses when none is named
#
# FUZZ_JOBS harnesses run side by side (default 4); FUZZ_BUILD_JOBS compile jobs (default 4). A finding (crash,
# leak, time-out, undefined behaviour) stops that harness with its input under build/fuzz/artifacts/ and makes the
# script fail; each harness's log is build/fuzz/logs/HARNESS.log, and its final statistics are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-4}
build_jobs=${FUZZ_BUILD_JOBS:-4}
build=build/fuzz

# clang and its sanitizer and fuzzer runtimes, besides what the game needs.
scripts/setup-debian.sh fuzz

all=(ConfigReaderFuzz UKConfigReaderFuzz SaveTextFuzz PrefFileFuzz TemplateFuzz SettingsFuzz LocalizationTableFuzz
     TextFormatFuzz AutomationScriptFuzz TimeAnswerFuzz ConfigAnswerFuzz StoredCopyFuzz)
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=("${all[@]}")
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZEMBRIN_FUZZ=ON -DZEMBRIN_BUILD_TESTS=OFF -DZEMBRIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$build_jobs" --target "${harnesses[@]}"

# The seeds: each corpus starts from the real files of its kind.
seed() { # seed HARNESS FILE...
    local corpus="$build/corpus/$1"
    shift
    mkdir -p "$corpus"
    local file
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$corpus/seed-$(basename "$(dirname "$file")")-$(basename "$file")"
    done
    return 0
}
seed_text() { # seed_text HARNESS NAME TEXT
    mkdir -p "$build/corpus/$1"
    printf '%s' "$3" >"$build/corpus/$1/seed-$2"
}
seed ConfigReaderFuzz assets/Config/config.json
seed ConfigAnswerFuzz assets/Config/config.json
seed UKConfigReaderFuzz assets/Config/UKConfig.json
seed SaveTextFuzz tests/fixtures/records/record-*.json
seed PrefFileFuzz tests/fixtures/records/prefs-*.json assets/settings.json
mapfile -t templates < <(find assets/Panels assets/Items tests/fixtures -name '*.json' -path '*Panels*' -o \
    -name '*.json' -path '*Items*')
seed TemplateFuzz "${templates[@]}"
seed SettingsFuzz assets/settings.json
seed LocalizationTableFuzz assets/Localization/*.xml
mapfile -t scripts < <(find tests/fixtures -name '*.script')
seed AutomationScriptFuzz "${scripts[@]}"
for answer in 1700000000 " 1700000000\n" 1700000000000 9223372036854775807 -5 0x10 1e9; do
    seed_text TimeAnswerFuzz "$(echo "$answer" | tr -c 'a-zA-Z0-9-' _)" "$answer"
done
# The formats of the text tables, each after one byte that picks its arguments.
python3 - "$build/corpus/TextFormatFuzz" assets/Localization/*.xml <<'PY'
import os, re, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
seen = set()
for table in sys.argv[2:]:
    for value in re.findall(r'Value="([^"]*\{[^"]*)"', open(table, encoding="utf-8").read()):
        if value not in seen:
            seen.add(value)
            with open(os.path.join(out, "seed-%d" % len(seen)), "wb") as f:
                f.write(bytes([len(seen) % 256]) + value.encode("utf-8"))
PY
# A stored copy: a player's key, a zero byte, then the body (a save text, which the harness also enciphers).
for record in tests/fixtures/records/record-*.json; do
    mkdir -p "$build/corpus/StoredCopyFuzz"
    { printf 'player-key\0'; cat "$record"; } >"$build/corpus/StoredCopyFuzz/seed-$(basename "$record")"
done

mkdir -p "$build/artifacts" "$build/logs"
run() { # run HARNESS: its corpus grows in place; the log keeps libFuzzer's output, the status file its verdict
    local harness=$1
    local log="$build/logs/$harness.log"
    if (cd "$build" && "./fuzz/$harness" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$root/$build/artifacts/$harness-" "corpus/$harness") \
            >"$log" 2>&1; then
        echo "== $harness: clean"
        echo clean >"$build/logs/$harness.status"
    else
        echo "== $harness: FINDING (see $log)"
        echo finding >"$build/logs/$harness.status"
    fi
}

rm -f "$build"/logs/*.status
for harness in "${harnesses[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        sleep 1
    done
    echo "== $harness for $seconds s"
    run "$harness" &
done
wait

failed=0
for harness in "${harnesses[@]}"; do
    [ "$(cat "$build/logs/$harness.status" 2>/dev/null)" = clean ] || failed=1
done

# Runs, coverage and corpus of each, from libFuzzer's own statistics.
printf '\n%-24s %12s %8s %8s %8s\n' harness executions exec/s cov corpus
for harness in "${harnesses[@]}"; do
    log="$build/logs/$harness.log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')
    corpus=$(find "$build/corpus/$harness" -type f | wc -l)
    printf '%-24s %12s %8s %8s %8s\n' "$harness" "$runs" "$speed" "$cov" "$corpus"
done
if [ "$failed" -ne 0 ]; then
    echo "== findings: see $build/artifacts/"
    exit 1
fi
echo "== no finding"
