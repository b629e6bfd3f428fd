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

# A save that opens LEVEL with COUNT perches; the title's Start hands over to it.
save() {
    mkdir -p "$work/$1-$2"
    printf '{"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"%s","perchCount":%d}\n' \
        "$1" "$2" > "$work/$1-$2/nestovo20.json"
}

# Starts play on the curtain, lets autoplay catch for DAYS days, then stops catching so that the
# next drop hovers beside the birds when the picture is taken. The first day brings nothing
# while the curtain lifts; with DAYS 0 the picture is of the second, the first bird's drop.
shoot() {  # LEVEL COUNT DAYS OUT.png [--viewport WxH]
    local level=$1 count=$2 days=$3 out=$4
    shift 4
    save "$level" "$count"
    {
        printf 'wait 3\ntap Start\nwait 7\ntap Curtain\n'
        if [ "$days" -gt 0 ]; then
            printf 'autoplay on\nwait %s\nautoplay off\nwait 0.5\n' "$((12 * days - 1)).5"
        else
            printf 'wait 12\n'
        fi
        printf 'wait 0.7\nsnap %s\nquit\n' "$out"
    } | "$game" --headless --seed 7 --data-dir "$work/$level-$count" --bundle "$bundle" --script - "$@" \
        > "$work/$level-$count.log"
}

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
