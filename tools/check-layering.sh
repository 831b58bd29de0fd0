#!/usr/bin/env bash
# Fails when game code includes SDL or when the engine core includes game code.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0
game_dirs="src/app src/data src/config src/classic src/ninety src/lobby src/minigames src/ui src/services src/engine/core"
if hits=$(grep -rnE '#\s*include\s*[<"](SDL2/)?SDL' $game_dirs 2>/dev/null); then
    echo "SDL included outside the backends:"; echo "$hits"; status=1
fi
if hits=$(grep -rnE '#\s*include\s*"(app|data|config|classic|ninety|lobby|minigames|ui|services)/' src/engine 2>/dev/null); then
    echo "game code included from the engine layer:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layering ok"
exit $status
