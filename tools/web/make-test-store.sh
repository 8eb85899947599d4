#!/usr/bin/env bash
# A deal store for the browser tests: a few solver-verified draw-one deals, and every deal
# number the game may ask for (0..41341) naming one of them, so any request finds a deal.
#   Usage: tools/web/make-test-store.sh DEALSTORE_TOOL OUT
set -euo pipefail
tool=$1
out=$2
rm -rf "$out"
"$tool" --out "$out/made" --count 3 --draw 1 >/dev/null
mkdir -p "$out/data2/data1"
python3 - "$out" <<'PY'
import os, shutil, sys
out = sys.argv[1]
made = os.path.join(out, "made", "data2", "data1")
target = os.path.join(out, "data2", "data1")
deals = sorted(os.listdir(made))
for name in deals:
    shutil.copy(os.path.join(made, name), os.path.join(target, "deal-" + name))
for number in range(41342):
    os.symlink("deal-" + deals[number % len(deals)], os.path.join(target, str(number)))
PY
rm -rf "$out/made"
