#!/usr/bin/env bash
# The floors check on small trees: the good one passes, and each planted fault fails with a line naming the file
# and what it broke.
#   check-layering-test.sh CHECK_SCRIPT FIXTURES_DIR
set -u
check=$1
fixtures=$2
floors=$(cd "$(dirname "$check")/.." && pwd)/cmake/Floors.txt
status=0

expect() { # case, expected exit status, text the output must hold
    local out rc
    out=$("$check" "$fixtures/$1" "$floors" 2>&1)
    rc=$?
    if [ "$rc" -ne "$2" ]; then
        echo "FAIL $1: exit $rc, expected $2"; echo "$out"; status=1
    elif ! grep -qF -- "$3" <<<"$out"; then
        echo "FAIL $1: no \"$3\" in:"; echo "$out"; status=1
    else
        echo "ok   $1"
    fi
}

expect good 0 "layering ok"
expect backward 1 "src/ui/MyUIManager.cpp:2: ui (floor 3) includes round (floor 4): round/MyGameManager.h"
expect peers 1 "src/classic/ClassicGamePanel.cpp:1: classic and minigames are peers on floor 6"
expect engine 1 "src/engine/core/Node.cpp:1: engine/core (floor 0) includes ui (floor 3)"
expect sdl 1 "src/ui/Draw.cpp:1: SDL is seen only by the engine hosts"
expect host 1 "src/lobby/LobbyPanel.cpp:1: lobby includes the host engine/sdl"
expect unknown 1 "the folder \"widgets\" has no floor"
exit $status
