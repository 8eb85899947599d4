#!/usr/bin/env bash
# Measures the browser build's budgets (bench/web_bench.mjs): builds the web game and the
# native server if needed, serves the page from this machine and times fresh visits.
#   Usage: bench/web_bench.sh   (RUNS=N visits per profile, default 5; SESSIONS=N, default 2)
# The figures of a run on this machine are in bench/web_figures.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${CORVELLA_NATIVE_BUILD:-$root/build}
web=${CORVELLA_WEB_BUILD:-$root/build-web}
[ -f "$web/site/corvella.wasm" ] || bash "$root/tools/web/build.sh" "$web"
[ -f "$native/build.ninja" ] || cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target corvella-dealserver corvella-dealstore >/dev/null
[ -d "$root/tests/web/node_modules/playwright-core" ] || (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
store=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$store"' EXIT
# The README's local store, so the session's deals and the daily deal come from the server.
bash "$root/tools/web/make-test-store.sh" "$native/tools/corvella-dealstore" "$store"
read -r server url < <(bash "$root/tools/web/serve.sh" "$native/tools/corvella-dealserver" "$web/site" "$store")
node "$root/bench/web_bench.mjs" "$url"
