#!/bin/bash
# Regenerates the level pictures of docs/levels from a build: every level mid-game with its whole
# tower, the contact sheet of the thirteen, and the four-frame strip of LevelFour turning.
# Needs ImageMagick (montage, convert). Runs headless in virtual time with fixed seeds, so the
# same build gives the same pictures.
#
#   tests/qa/screenshots.sh [BUILD_DIR] [OUT_DIR]      # defaults: build, docs/levels
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/levels}
game=$build/nestovo
bundle=$build/bundle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

levels=(LevelOne LevelTwo LevelThree LevelFour LevelFive LevelSix LevelSeven LevelEight LevelNine
        LevelTen LevelEleven LevelTwelve LevelThirteen)
declare -A perches=([LevelOne]=4 [LevelTwo]=6 [LevelThree]=6 [LevelFour]=10 [LevelFive]=6 [LevelSix]=6
                    [LevelSeven]=4 [LevelEight]=8 [LevelNine]=6 [LevelTen]=6 [LevelEleven]=8
                    [LevelTwelve]=12 [LevelThirteen]=12)
declare -A families=([LevelOne]="house01/03" [LevelTwo]="log01/02/04" [LevelThree]="cheese01-03"
                     [LevelFour]="melon01-03" [LevelFive]="cactus01" [LevelSix]="donut02"
                     [LevelSeven]="pumpkin01-03" [LevelEight]="log01/03" [LevelNine]="donut01/03"
                     [LevelTen]="house01-04" [LevelEleven]="log01-04" [LevelTwelve]="cactus01"
                     [LevelThirteen]="donut01")

# A save that opens LEVEL with all its perches; the title's Start hands over to it.
save() {
    mkdir -p "$work/$1"
    printf '{"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"%s","perchCount":%d}\n' \
        "$1" "${perches[$1]}" > "$work/$1/nestovo20.json"
}

# Play with autoplay for (perches - 2) days and stop mid-day, after the sighting preview has gone:
# the tower holds most of its birds and the level is not yet complete.
for level in "${levels[@]}"; do
    save "$level"
    days=$(( perches[$level] - 2 ))
    printf 'wait 3\ntap Start\nwait 7\nautoplay on\nwait %d\nsnap %s\nquit\n' \
        $(( 12 * days + 10 )) "$work/$level.png" |
        "$game" --headless --seed 7 --data-dir "$work/$level" --bundle "$bundle" --script - > "$work/$level.log"
    if grep -q "not found" "$work/$level.log"; then
        echo "$level: missing images:" >&2
        grep "not found" "$work/$level.log" >&2
    fi
done

cp "$work/LevelFour.png" "$work/LevelEleven.png" "$out/"
sheet=()
for level in "${levels[@]}"; do sheet+=(-label "$level · ${families[$level]}" "$work/$level.png"); done
montage "${sheet[@]}" -tile 7x2 -geometry 240x427+4+4 -font DejaVu-Sans -pointsize 15 -background white \
    -depth 8 "PNG24:$out/contact-sheet.png"

# LevelFour turning: one touch dragged sideways, 90 points (9 frames of 72) between pictures.
save LevelFour
{
    printf 'wait 3\ntap Start\nwait 7\nautoplay on\nwait 106\nautoplay off\ntouch began 300 450\ndrag 4 0\n'
    for i in 0 1 2 3; do
        [ "$i" -gt 0 ] && printf 'drag 90 0\n'
        printf 'wait 0.1\nsnap %s\n' "$work/turn$i.png"
    done
    printf 'touch ended 300 450\nquit\n'
} | "$game" --headless --seed 7 --data-dir "$work/LevelFour" --bundle "$bundle" --script - > /dev/null
montage "$work"/turn{0,1,2,3}.png -crop 450x700+150+634 -tile 4x1 -geometry +3+3 -background white \
    "$work/turning.png"
convert "$work/turning.png" -resize 75% -depth 8 "PNG24:$out/turning.png"
echo "pictures written to $out"
