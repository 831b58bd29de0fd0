#!/usr/bin/env python3
# Prints the README's benchmark table (Markdown) from the JSON results scripts/bench.sh leaves in a folder. A row
# whose benchmark did not run in that folder says so instead of a figure.
# Usage: scripts/bench-table.py RESULTS_DIR
import json
import sys
from pathlib import Path

AFTER_MERGE = "(measured after merge)"


def load(folder, name):
    path = folder / f"{name}.json"
    if not path.is_file():
        return {}
    with path.open() as f:
        return {b["name"]: b for b in json.load(f).get("benchmarks", [])}


def find(results, prefix):
    for name, bench in results.items():
        if name.startswith(prefix) and not bench.get("error_occurred"):
            return bench
    return None


def figure(bench, key, unit, digits=0):
    if bench is None or key not in bench:
        return "(not run)"
    return f"{bench[key]:,.{digits}f} {unit}"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench-table.py RESULTS_DIR")
    folder = Path(sys.argv[1])
    startup = load(folder, "startup_bench")
    loading = load(folder, "loading_bench")
    memory = load(folder, "memory_bench")
    rows = []
    bare = find(startup, "BM_BareSdlWindow")
    bare_ms = figure(bare, "median_ms", "ms")
    for cache, label in ((1, "warm"), (0, "cold")):
        start = find(startup, f"BM_WindowStartToLobby/warm_cache:{cache}/")
        target = "under 600 ms" if cache else "-"
        rows.append((f"Window start to the lobby's first frame, raster cache {label} (median)",
                     figure(start, "median_ms", "ms"), f"bare SDL window {bare_ms}", target))
    rows.append(("Headless start to the lobby (median)", figure(find(startup, "BM_HeadlessStartToLobby"),
                                                                 "median_ms", "ms"), "-", "-"))
    for scale, label in ((2, "1x"), (3, "1.5x"), (4, "2x")):
        none = find(loading, f"BM_PreloadOfTheLoadingList/scale_x2:{scale}/processors:4/cache:0/")
        for cache, cache_label in ((1, "cold"), (2, "warm")):
            bench = find(loading, f"BM_PreloadOfTheLoadingList/scale_x2:{scale}/processors:4/cache:{cache}/")
            rows.append((f"Preload at {label}, raster cache {cache_label} (four loads at once)",
                         figure(bench, "real_time", "ms"), f"no cache {figure(none, 'real_time', 'ms')}",
                         "under 300 ms"))
    rows.append(("Headless frame of a four-card round", AFTER_MERGE, "today's frame", "3 times cheaper"))
    rows.append(("Heap allocations a frame over a whole four-card round and a 24-card 90-ball round", AFTER_MERGE,
                 "-", "under 0.1"))
    rounds = find(memory, "BM_MemoryOverClassicRounds")
    if rounds:
        keys = sorted((int(k.rsplit("_", 1)[1]) for k in rounds if k.startswith("rss_MB_")))
        rss = " / ".join(f"{rounds[f'rss_MB_{n}']:.1f}" for n in keys)
        after = " / ".join(f"{n:,}" for n in keys)
        first, last = keys[0], keys[-1]
        steady = rounds[f"rss_MB_{last}"] - rounds.get("rss_MB_100", rounds[f"rss_MB_{first}"])
        rows.append((f"Resident memory after {after} classic rounds (headless)", f"{rss} MB",
                     f"growth {rounds['rss_growth_MB']:.2f} MB from round {first}, {steady:.2f} MB from round 100",
                     "growth under 1 MB"))
    else:
        rows.append(("Resident memory after 1 / 100 / 1,000 classic rounds (headless)", "(not run)", "-",
                     "growth under 1 MB"))
    shots = find(startup, "BM_FourCardRoundPeakMemory/screenshots:1/")
    alone = find(startup, "BM_FourCardRoundPeakMemory/screenshots:0/")
    rows.append(("Peak resident memory, headless first session with its screenshots", figure(shots, "peak_MB", "MB", 1),
                 f"without screenshots {figure(alone, 'peak_MB', 'MB', 1)}", "under 100 MB"))
    rows.append(("Software render of a four-card round at 720x1280", AFTER_MERGE, "a frame's memset", "under 1.5 ms"))
    print("| Figure | Measured | Baseline | Target |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
