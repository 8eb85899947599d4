#!/usr/bin/env bash
# Regenerates the 120 deal files shipped with the game (assets/SaveData/Draw1/0..99 and
# Draw3/0..19) from fixed seeds. The same solver gives the same files on any machine.
# File 13 of draw one is the first game ever: it is a forgiving deal instead, one the solver
# wins within a few hundred positions, with at most two passes through the stock and no
# card taken back from a foundation.
# Usage: tools/dealstore/make-local-deals.sh [path/to/corvella-solver]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
solver=${1:-$root/build/solver/corvella-solver}
out=$root/assets/SaveData
budget=200000 # positions per candidate; the deal-file test re-solves with the same budget

"$solver" generate --draw 1 --count 100 --seed 101 --nodes $budget --out "$out/Draw1"
"$solver" generate --draw 3 --count 20 --seed 303 --nodes $budget --out "$out/Draw3"
first=$(mktemp -d)
trap 'rm -rf "$first"' EXIT
"$solver" generate --draw 1 --count 1 --seed 1313 --easy 300 --out "$first"
cp "$first/0" "$out/Draw1/13"
