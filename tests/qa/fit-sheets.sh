#!/bin/bash
# Pictures of the tower's framing: every level at one perch and with its full tower, as one sheet
# (two rows of thirteen), and LevelTwelve's full tower in a 1920 × 1080 window and at a phone's
# shape. Needs ImageMagick (montage). Headless, virtual time, fixed seeds: the same build gives
# the same pictures.
#
#   tests/qa/fit-sheets.sh [BUILD_DIR] [SHEET.png] [WIDE_DIR]
#       defaults: build, docs/fit/levels-after.png, docs/fit (no wide pictures when WIDE_DIR is -)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
sheet=${2:-$root/docs/fit/levels-after.png}
wide=${3:-$root/docs/fit}
game=$build/nestovo
bundle=$build/bundle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

levels=(LevelOne LevelTwo LevelThree LevelFour LevelFive LevelSix LevelSeven LevelEight LevelNine
        LevelTen LevelEleven LevelTwelve LevelThirteen)
declare -A perches=([LevelOne]=4 [LevelTwo]=6 [LevelThree]=6 [LevelFour]=10 [LevelFive]=6 [LevelSix]=6
                    [LevelSeven]=4 [LevelEight]=8 [LevelNine]=6 [LevelTen]=6 [LevelEleven]=8
                    [LevelTwelve]=12 [LevelThirteen]=12)

# shared: save, shoot
source "$root/tests/qa/level-shot.sh"

one=() full=()
for level in "${levels[@]}"; do
    shoot "$level" 1 0 "$work/$level-1.png"
    shoot "$level" "${perches[$level]}" $(( perches[$level] - 2 )) "$work/$level-full.png"
    one+=(-label "$level · 1" "$work/$level-1.png")
    full+=(-label "$level · ${perches[$level]}" "$work/$level-full.png")
done
mkdir -p "$(dirname "$sheet")"
montage "${one[@]}" "${full[@]}" -tile 13x2 -geometry 180x320+3+3 -font DejaVu-Sans -pointsize 13 -background white \
    -depth 8 "PNG24:$sheet"

if [ "$wide" != "-" ]; then
    mkdir -p "$wide"
    shoot LevelTwelve 12 10 "$work/wide.png" --viewport 1920x1080
    shoot LevelTwelve 12 10 "$work/phone.png"
    cp "$work/wide.png" "$wide/LevelTwelve-1920x1080.png"
    montage "$work/phone.png" -geometry 375x667 -depth 8 "PNG24:$wide/LevelTwelve-750x1334.png"
fi
echo "pictures written: $sheet ${wide/#-/}"
