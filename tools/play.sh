#!/usr/bin/env bash
# Fresh machine to a game in a window: installs the packages, builds, starts Corvella.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" "$root/build"
exec "$root/build/app/corvella" --assets "$root/assets" "$@"
