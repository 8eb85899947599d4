#!/usr/bin/env bash
# Screenshots of the table mid-game at phone, long-phone, tablet and desktop sizes in both
# orientations, into docs/ (the README shows them). Usage: tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game="$build/app/corvella"
out="$root/docs/screenshots"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The first game ever, a few draws and moves in: the waste fanned, an Ace home.
play='{"cmd":"step","seconds":3}
{"cmd":"card","card":"AD","action":"tap"}
{"cmd":"step","seconds":0.5}
{"cmd":"tap","node":"BtnResetBackCards"}
{"cmd":"step","seconds":0.4}
{"cmd":"tap","node":"BtnResetBackCards"}
{"cmd":"step","seconds":0.4}
{"cmd":"tap","node":"BtnResetBackCards"}
{"cmd":"step","seconds":1}'

# Drawn at full size, kept at half size (ImageMagick) so the folder stays small.
for size in 720x1280 1080x2340 1440x3120 2048x1536 1280x720 2340x1080 1536x2048; do
  rm -rf "${data:?}"/*
  printf '%s\n{"cmd":"screenshot","path":"%s"}\n{"cmd":"quit"}\n' "$play" "$data/shot.png" |
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --script - --data-dir "$data" \
      --assets "$root/assets" --size "$size" --seed 1 >/dev/null 2>&1
  convert "$data/shot.png" -resize 50% "$out/table-$size.png"
  echo "docs/screenshots/table-$size.png"
done
