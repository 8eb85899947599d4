#!/usr/bin/env bash
# The browser build in one command: the libraries (built once into the cache), then the
# game into BUILD/site (index.html, corvella.{js,wasm,data}, the later packages, manifest,
# service worker).
#   Usage: tools/web/build.sh [BUILD]   (default: build-web/ in the source tree)
#   CORVELLA_WEB_CACHE names the library cache (default ~/.cache/corvella-web).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-web}
cache=${CORVELLA_WEB_CACHE:-$HOME/.cache/corvella-web}
export NODE_PATH=/usr/share/nodejs

bash "$root/tools/web/build-deps.sh" "$cache"
# The page's own steps: icons from the SVG, font subsets, sound and picture packing.
bash "$root/tools/install-deps.sh" librsvg2-bin imagemagick python3-fonttools fonts-dejavu-core fonts-wqy-microhei fonts-noto-cjk brotli

# Warnings are errors here too; clang finds a few that the native compiler does not.
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVELLA_WEB_PREFIX="$cache/prefix" -DCORVELLA_WERROR=ON >/dev/null
cmake --build "$build" --parallel "${CORVELLA_JOBS:-$(nproc)}"
echo "web build: $build/site"
