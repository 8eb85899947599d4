#!/usr/bin/env bash
# The deal store for the browser tests, made as the README's local play makes it: 500
# solver-verified deals of each draw count, every other number of the numbering naming one
# of them, so every request the game can make finds a deal.
#   Usage: tools/web/make-test-store.sh DEALSTORE_TOOL OUT
set -euo pipefail
tool=$1
out=$2
rm -rf "$out"
"$tool" --out "$out" --count 500 ${CORVELLA_JOBS:+--jobs "$CORVELLA_JOBS"} 2>/dev/null
