#!/usr/bin/env bash
# Builds the Debian package: the game built as CI tests it (RelWithDebInfo, stripped in the
# package) in build-package/, without tests and without the source tree's assets as a fallback,
# then `cpack -G DEB` on it. Prints the package's path.
#   Usage: tools/package.sh [BUILD_DIR]
# Install it with `apt install ./build-package/corvella_<version>_<arch>.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
jobs=${CORVELLA_JOBS:-$(nproc)}
bash "$root/tools/install-deps.sh" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCORVELLA_SOURCE_ASSETS=OFF -DCORVELLA_BUILD_TESTS=OFF -DCORVELLA_BUILD_BENCH=OFF >&2
cmake --build "$build" --parallel "$jobs" >&2
rm -f "$build"/corvella_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/corvella_*.deb
