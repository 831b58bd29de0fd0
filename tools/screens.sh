#!/usr/bin/env bash
# Makes the README's screens: the session of tools/screens.script played headless at 720x1280 and at 1080x2400
# (a 720x1600 canvas), with the slot machine landed on a prize from its look test and a close look at a card,
# laid out on one contact sheet a screen shape. Needs imagemagick (apt-get install imagemagick) and a ci build.
# Usage: tools/screens.sh [OUT_DIR]   (default docs/screens)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screens}
game=${ZEMBRIN_GAME:-$root/build/ci/zembrin-bingo}
slots_test=${ZEMBRIN_SLOTS_TEST:-$root/build/ci/tests/tests_minigames}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZEMBRIN_SHOT_DIR="$work/slots" \
    "$slots_test" --gtest_filter='SlotsLookTest.TheMachine*' >/dev/null
for screen in 720x1280 1080x2400; do
    canvas=$([ "$screen" = 720x1280 ] && echo 1280 || echo 1600)
    shots="$work/$screen"
    mkdir -p "$shots"
    "$game" --headless --data-dir "$work/data-$screen" --seed 7 --screen "$screen" \
        --script "$root/tools/screens.script" --screenshot-dir "$shots"
    # A close look at the first card of the round: daubs, prizes in their corners, the ring round a called number.
    convert "$shots/round-4cards-pair1.png" -crop 360x$((canvas * 360 / 720))+0+$((canvas / 2 - canvas * 180 / 720)) \
        +repage -resize 720x "$shots/card.png"
    cp "$work/slots/slots-multiplier-offer-720x$canvas.png" "$shots/slots-landed.png"
    montage -label '%t' -font DejaVu-Sans -pointsize 18 -background '#1E1240' -fill '#FFE9A8' \
        "$shots/lobby.png" "$shots/round-4cards-pair1.png" "$shots/round-4cards-pair2.png" "$shots/card.png" \
        "$shots/bingo.png" "$shots/slots-spinning.png" "$shots/slots-landed.png" "$shots/summary.png" \
        -tile 4x2 -geometry 270x$((canvas * 270 / 720))+6+6 "$work/sheet.png"
    convert "$work/sheet.png" -colors 256 "PNG8:$out/screens-$screen.png"
    echo "wrote $out/screens-$screen.png"
done
