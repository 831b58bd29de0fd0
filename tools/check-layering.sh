#!/usr/bin/env bash
# Checks every include of src/ against the floors of cmake/Floors.txt: a folder includes only folders on its own
# floor or below, the peers of an "apart" floor never include one another, only the composition root sees every
# folder, only the engine's hosts and the root see the hosts, and nothing else sees SDL.
#   tools/check-layering.sh [ROOT [FLOORS_FILE]]   (ROOT holds src/; FLOORS_FILE defaults to ROOT/cmake/Floors.txt)
# Prints each offending include as "file:line: why" and exits 1 when there is one, 2 when the table is unreadable.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
floors=${2:-cmake/Floors.txt}
[ -r "$floors" ] || { echo "no floors table at $floors" >&2; exit 2; }
[ -d src ] || { echo "no src/ folder under $root" >&2; exit 2; }

find src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) | LC_ALL=C sort |
    xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' /dev/null |
    awk -v floors="$floors" '
    BEGIN {
        while ((getline line < floors) > 0) {
            sub(/#.*/, "", line)
            n = split(line, w, /[[:space:]]+/)
            if (n == 0 || w[1] == "") { continue }
            if (w[1] == "apart") { for (i = 2; i <= n; i++) apart[w[i]] = 1 }
            else if (w[1] == "root") { for (i = 2; i <= n; i++) rootFile[w[i]] = 1 }
            else if (w[1] == "backend") { for (i = 2; i <= n; i++) backend[w[i]] = 1 }
            else if (w[1] ~ /^[0-9]+$/) { for (i = 2; i <= n; i++) floorOf[w[i]] = w[1] + 0 }
            else { print floors ": unknown line: " line; bad = 1 }
        }
        if (length(floorOf) == 0) { print floors ": no floors"; exit 2 }
    }
    # The folder a path under src/ (or an include written from src/) belongs to: engine/<host> or its first part.
    function folderOf(path,    p) {
        n = split(path, p, "/")
        if (n < 2) { return "" }
        if (p[1] == "engine" && n >= 3) { return "engine/" p[2] }
        return p[1]
    }
    function known(f) { return (f in floorOf) || (f in backend) }
    {
        # grep gives "file:line:text".
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        lineNo = rest; sub(/:.*/, "", lineNo)
        text = substr(rest, length(lineNo) + 2)
        if (file in rootFile) { next }
        from = folderOf(substr(file, 5))
        if (!known(from)) {
            if (!(from in reported)) { print file ": the folder \"" from "\" has no floor in " floors; reported[from] = 1; bad = 1 }
            next
        }
        if (text ~ /[<"](SDL2\/)?SDL[_.A-Za-z0-9]*\.h/) {
            if (!(from in backend)) { print file ":" lineNo ": SDL is seen only by the engine hosts: " text; bad = 1 }
            next
        }
        if (text !~ /"/) { next }
        inc = text; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
        to = folderOf(inc)
        if (to == "" || !known(to) || to == from) { next }
        if (to in backend) {
            if (!(from in backend)) { print file ":" lineNo ": " from " includes the host " to " (" inc "); only the composition root sees the hosts"; bad = 1 }
            next
        }
        if (from in backend) {
            if (floorOf[to] != 0) { print file ":" lineNo ": the host " from " includes game code " to " (" inc ")"; bad = 1 }
            next
        }
        if (floorOf[to] > floorOf[from]) {
            print file ":" lineNo ": " from " (floor " floorOf[from] ") includes " to " (floor " floorOf[to] "): " inc; bad = 1
        } else if (floorOf[to] == floorOf[from] && (floorOf[from] in apart)) {
            print file ":" lineNo ": " from " and " to " are peers on floor " floorOf[from] " and never include each other: " inc; bad = 1
        }
    }
    END {
        if (bad) { exit 1 }
        print "layering ok"
    }'
