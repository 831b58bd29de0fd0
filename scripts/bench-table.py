#!/usr/bin/env python3
# Prints the README's benchmark table (Markdown) from the JSON results scripts/bench.sh leaves in a folder. A row
# whose benchmark did not run in that folder says so instead of a figure.
# Usage: scripts/bench-table.py RESULTS_DIR
import json
import sys
from pathlib import Path



def compared(folder, name, bench_name):
    path = folder / f"{name}.json"
    if not path.is_file():
        return None, None
    with path.open() as f:
        data = json.load(f)
    return data.get("benchmarks", {}).get(bench_name), data.get("ref", "?")


def frame_row(folder, name, bench_name, label):
    entry, ref = compared(folder, name, bench_name)
    if not entry or entry.get("this") is None or entry.get("baseline") is None:
        return (label, "(not run)", "-", "3 times cheaper")
    unit = entry["unit"].replace("us", "µs")
    ratio = entry["baseline"] / entry["this"] if entry["this"] else float("nan")
    commit = ref[ref.find("(") + 1:ref.find(")")] if "(" in ref else ref
    return (label, f"{entry['this']:.2f} {unit}",
            f"commit {commit}: {entry['baseline']:.2f} {unit}, {ratio:.1f} times this",
            "3 times cheaper")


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
    classic = load(folder, "classic_bench")
    ninety = load(folder, "ninety_screen_bench")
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
    rows.append(frame_row(folder, "frame_classic", "BM_ClassicScreenUpdate", "Headless frame of a four-card classic round"))
    rows.append(frame_row(folder, "frame_ninety", "BM_NinetyScreenUpdate", "Headless frame of a 24-card 90-ball round"))
    for results, prefix, label in ((classic, "BM_ClassicRoundOnScreen", "a whole four-card classic round"),
                                   (ninety, "BM_NinetyRoundOnScreen", "a whole 24-card 90-ball round")):
        bench = find(results, prefix)
        opening = figure(bench, "allocs_per_opening_frame", "", 0).strip()
        every = figure(bench, "allocs_per_frame", "", 3).strip()
        rows.append((f"Heap allocations a frame over {label}, frames that open a screen apart",
                     f"{figure(bench, 'frame_thread_allocs_per_frame', '', 3).strip()} on the frame's thread; "
                     f"{every} with the writer and loader threads", f"a frame that opens a screen: {opening}",
                     "under 0.1"))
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
    changes = find(classic, "BM_ClassicScreenRenderChanges")
    whole = find(classic, "BM_ClassicScreenRender/") or classic.get("BM_ClassicScreenRender")
    memset = find(classic, "BM_FrameMemset")
    rows.append(("Software render of a four-card round in play at 720x1280, what changed",
                 figure(changes, "real_time", "ms", 2),
                 f"a frame's memset {figure(memset, 'real_time', 'ms', 3)}; a whole draw {figure(whole, 'real_time', 'ms', 2)}",
                 "under 1.5 ms"))
    print("| Figure | Measured | Baseline | Target |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
