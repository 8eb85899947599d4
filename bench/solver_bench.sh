#!/usr/bin/env bash
# Whole-process benchmark of the solver: 1,000 random deals per draw count (the same deals
# on every run), one deal per worker at a time, 10 s of each worker's CPU time per deal (so
# that other work on the machine does not change the verdicts; wall and CPU times are both
# reported); then a sample of the deal store build, extrapolated to the full 79,643 deals.
# Usage: [JOBS=N] bench/solver_bench.sh [build dir] [deals per draw count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-1000}
solver=$build/solver/corvella-solver
store=$build/tools/corvella-dealstore
jobs=${JOBS:-$(nproc)}

for draw in 1 3; do
  echo "== draw $draw"
  /usr/bin/time -f "wall %e s, peak resident %M KB for all $jobs workers" \
    "$solver" bench --draw "$draw" --count "$count" --timeout 10 --jobs "$jobs"
done

echo "== deal store sample (3000 deals per draw count)"
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
start=$(date +%s.%N)
"$store" --out "$sample" --count 3000 --jobs "$jobs" 2>&1 | grep -v ' deals$'
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN {
  t = e - s; printf "sample %.1f s; the full store (41342 + 38301 deals) would take about %.1f minutes\n", t, t * 79643 / 6000 / 60 }'
