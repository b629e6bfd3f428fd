#!/bin/bash
# Regenerates the pictures of docs/settings/ from a build: the settings and pause cards at both
# text sizes in English, German and French, the relaxed start label, the keyboard's ring around
# a chosen egg, and a summer day with and without reduced motion. Headless, fixed seeds.
#
#   tests/qa/settings-snapshots.sh [BUILD_DIR] [OUT_DIR]      # defaults: build, docs/settings
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/settings}
game=$build/nestovo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# play NAME LOCALE [SAVE]: runs the script on standard input in a fresh data folder.
play() {
    mkdir -p "$work/$1"
    if [[ -n "${3:-}" ]]; then echo "$3" > "$work/$1/nestovo20.json"; fi
    "$game" --headless --seed 11 --locale "$2" --data-dir "$work/$1" --bundle "$build/bundle" --script - > "$work/$1.log"
}

for locale in en de fr; do
    play "cards-$locale" "$locale" <<END
wait 2
tap TitleSettings
snap $out/settings-$locale.png
setting textSize large
snap $out/settings-large-$locale.png
tap SettingsDone
tap Start
wait 5
key esc
snap $out/pause-large-$locale.png
setting textSize normal
snap $out/pause-$locale.png
quit
END
    play "relaxed-$locale" "$locale" <<END
setting relaxed on
setting textSize large
tap Start
wait 7
snap $out/relaxed-start-large-$locale.png
quit
END
done

# The keyboard's ring: Enter starts the run; Tab chooses a sprite of the third day's drop.
play keyboard en '{"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"LevelTwo","perchCount":3}' <<END
tap Start
wait 8
key enter
wait 36.8
key tab
snap $out/keyboard-ring.png
quit
END

# A summer day (motes in the air) and the same moment with reduced motion.
for motion in off on; do
    play "summer-$motion" en '{"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"LevelFive","perchCount":3}' <<END
setting reducedMotion $motion
tap Start
wait 5
autoplay on
wait 14
snap $out/summer-reduced-motion-$motion.png
quit
END
done
echo "pictures in $out"
