#!/usr/bin/env bash
# What the desktop window costs a player's machine, under Xvfb: the process's CPU (all its
# threads) over 20 s of a still table, 10 s of dragging a card, and 10 s with the game clock
# running. Give a second game binary (an older build that draws every frame) to measure
# "drawing the same frames with nothing else" beside it.
#   bench/idle_bench.sh [BUILD_DIR] [REFERENCE_BINARY]
# Needs Xvfb and xdotool. The figures are shares of one core; the machine is shared, so
# compare figures of one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
reference=${2:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_bench: needs $tool" >&2; exit 2; }
done

display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; pkill -f "$work" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
echo '{"HttpGetTimeUrl":["http://127.0.0.1:9/"],"DealStoreUrl":"http://127.0.0.1:9/"}' >"$work/offline.json"
hz=$(getconf CLK_TCK)
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU share of one core over `seconds` while `action` runs (or sleeps).
share() {
  local pid=$1 seconds=$2 action=$3 t0 t1 start end
  t0=$(ticks "$pid")
  start=$(date +%s.%N)
  $action "$seconds"
  end=$(date +%s.%N)
  t1=$(ticks "$pid")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f%%", 100 * d / hz / (e - s) }'
}
rest() { sleep "$1"; }
# A face-up card of the first deal (the landscape table of a 1280x800 screen) dragged in circles.
drag() {
  local frames=$(($1 * 60)) i x y
  xdotool mousemove 356 160 mousedown 1
  for ((i = 0; i < frames; i++)); do
    x=$((500 + (i % 120) * 3)) y=$((400 + (i % 40) * 4))
    xdotool mousemove "$x" "$y"
    sleep 0.016
  done
  xdotool mouseup 1
}

start() {
  "$1" --data-dir "$work/data-$2" --assets "$3" --config "$work/offline.json" >/dev/null 2>&1 &
  echo $!
}

pid=$(start "$build/app/corvella" game "$root/assets")
sleep 5 # the deal settles
idle=$(share "$pid" 20 rest)
dragging=$(share "$pid" 10 drag)
sleep 1
xdotool mousemove 1142 366 click 1 # the stock: the game clock starts
sleep 1
clock=$(share "$pid" 10 rest)
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true

echo "still table, 20 s:       $idle of one core (target: under 1%)"
echo "dragging a card, 10 s:   $dragging"
echo "game clock running, 10 s: $clock (one drawn frame a second)"
echo "threads at rest: main, SDL's audio thread, and the GL driver's own (Mesa's llvmpipe here)"
if [ -n "$reference" ]; then
  pid=$(start "$reference" reference "$(dirname "$reference")/../../assets")
  sleep 5
  echo "reference drawing every frame of a still table, 10 s: $(share "$pid" 10 rest)"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
fi
