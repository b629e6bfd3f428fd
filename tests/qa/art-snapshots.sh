#!/bin/bash
# Regenerates the weather and title pictures of docs/ from a build: the title a moment after
# launch, a rainy day, a summer day and dawn after a night. Runs headless in virtual time with fixed
# seeds, so the same build gives the same pictures.
#
#   tests/qa/art-snapshots.sh [BUILD_DIR] [OUT_DIR]      # defaults: build, docs
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs}
game=$build/nestovo
bundle=$build/bundle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# snap NAME LEVEL DAYS PERCHES SECONDS: opens LEVEL from a save at DAYS, starts a run with autoplay
# and snaps SECONDS into it. The first day step comes while the curtain lifts and only counts on.
snap() {
    mkdir -p "$work/$1"
    printf '{"days":%d,"journalTextures":[],"achievementIDs":[],"currentScene":"%s","perchCount":%d}\n' \
        "$3" "$2" "$4" > "$work/$1/nestovo20.json"
    printf 'wait 3\ntap Start\nwait 7\nautoplay on\nwait %s\nsnap %s\nquit\n' "$5" "$out/$1.png" |
        "$game" --headless --seed 11 --data-dir "$work/$1" --bundle "$bundle" --script - > "$work/$1.log"
}

snap weather-rain LevelTen 33 4 37.5      # day 36 brings the rain, 36 s after the run starts
snap weather-summer LevelFive 1 3 14      # the season's motes, a bird or two on the tower
snap weather-dawn LevelTen 9 4 48         # night falls on day 12 (36 s), dawn begins 10 s later

printf 'wait 2.5\nsnap %s\nquit\n' "$out/title.png" |
    "$game" --headless --seed 11 --data-dir "$work/title" --bundle "$bundle" --script - > /dev/null
echo "pictures written to $out"
