#!/bin/bash
# Pictures of how a window frames the level: LevelOne at one perch and LevelTwelve with its twelve
# perches, in a phone held sideways (844 × 390), a 1920 × 1080 screen and the phone's own shape
# (750 × 1334). Headless, virtual time, fixed seeds: the same build gives the same pictures.
#
#   tests/qa/framing-snaps.sh [BUILD_DIR] [OUT_DIR] [SUFFIX]
#       defaults: build, docs/framing, after; writes OUT_DIR/LEVEL-WxH-SUFFIX.png
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/framing}
suffix=${3:-after}
game=$build/nestovo
bundle=$build/bundle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shared: save, shoot
source "$root/tests/qa/level-shot.sh"

for size in 844x390 1920x1080 750x1334; do
    shoot LevelOne 1 0 "$out/LevelOne-$size-$suffix.png" --viewport "$size"
    shoot LevelTwelve 12 10 "$out/LevelTwelve-$size-$suffix.png" --viewport "$size"
done
echo "pictures written to $out"
