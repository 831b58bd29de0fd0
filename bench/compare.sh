#!/usr/bin/env bash
# Runs one benchmark program of this tree and the same program built from another commit side by side, in turns,
# so both figures come from the same run on the same machine (the other commit is the baseline: by default the
# main branch's tip, what the game cost before the work on this branch).
#
#   bench/compare.sh [--ref REF] [--rounds N] [--json FILE] PROGRAM [benchmark arguments...]
#   bench/compare.sh classic_bench --benchmark_filter='BM_ClassicScreenUpdate$'
#
# --json FILE also writes the medians there ({"ref": ..., "benchmarks": {name: {"unit", "baseline", "this"}}}).
# The baseline is exported with git archive into build/compare/<commit>/ and built there in Release (once per
# commit); this tree's program is built in build/release. Each round runs the baseline, then this tree, and the
# medians of the rounds' real times are printed per benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

ref=main
rounds=5
json_out=
while [[ $# -gt 0 ]]; do
    case "$1" in
    --ref) ref="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --json) json_out="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [[ $# -lt 1 ]]; then
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
program="$1"
shift
if [[ ! "$program" =~ ^[a-z_]+$ ]]; then
    echo "not a benchmark program: $program" >&2
    exit 2
fi
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
    echo "--rounds wants a positive number" >&2
    exit 2
fi

commit=$(git rev-parse --verify --quiet "$ref^{commit}") || { echo "no such commit: $ref" >&2; exit 2; }
jobs=$(( $(nproc 2>/dev/null || echo 2) > 4 ? 4 : $(nproc 2>/dev/null || echo 2) ))
base="build/compare/$commit"
if [[ ! -x "$base/build/bench/$program" ]]; then
    rm -rf "$base/src"
    mkdir -p "$base/src"
    git archive "$commit" | tar -x -C "$base/src"
    cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEMBRIN_BUILD_TESTS=OFF >/dev/null
    cmake --build "$base/build" -j "$jobs" --target "$program"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target "$program"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 1; i <= rounds; i++)); do
    for side in baseline this; do
        if [[ $side == baseline ]]; then binary="$base/build/bench/$program"; else binary="build/release/bench/$program"; fi
        "$binary" "$@" --benchmark_format=json --benchmark_out="$out/$side-$i.json" --benchmark_out_format=json \
            >/dev/null 2>&1 || { echo "$side run $i failed" >&2; exit 1; }
    done
done

python3 - "$out" "$rounds" "${ref} (${commit:0:10})" "$json_out" <<'EOF'
import json, statistics, sys
folder, rounds, label, json_out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
figures = {}
for side in ("baseline", "this"):
    for i in range(1, rounds + 1):
        with open(f"{folder}/{side}-{i}.json") as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                    continue
                entry = figures.setdefault(b["name"], {"unit": b["time_unit"], "baseline": [], "this": [], "counters": {}})
                entry[side].append(b["real_time"])
                if side == "this":
                    for key, value in b.items():
                        if key not in ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
                                       "iterations", "real_time", "cpu_time", "time_unit", "family_index",
                                       "per_family_instance_index", "aggregate_name", "aggregate_unit") \
                                and isinstance(value, (int, float)):
                            entry["counters"].setdefault(key, []).append(value)
print(f"baseline: {label}; medians of {rounds} runs in turns")
print(f"{'benchmark':48} {'baseline':>14} {'this tree':>14} {'ratio':>7}")
for name, e in figures.items():
    b = statistics.median(e["baseline"]) if e["baseline"] else float("nan")
    t = statistics.median(e["this"]) if e["this"] else float("nan")
    ratio = b / t if t else float("nan")
    print(f"{name:48} {b:11.3f} {e['unit']:2} {t:11.3f} {e['unit']:2} {ratio:6.2f}x")
    for key, values in e["counters"].items():
        print(f"    {key} = {statistics.median(values):.4g}")
if json_out:
    medians = {name: {"unit": e["unit"],
                      "baseline": statistics.median(e["baseline"]) if e["baseline"] else None,
                      "this": statistics.median(e["this"]) if e["this"] else None}
               for name, e in figures.items()}
    with open(json_out, "w") as f:
        json.dump({"ref": label, "rounds": rounds, "benchmarks": medians}, f, indent=1)
EOF
