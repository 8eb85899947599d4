#!/usr/bin/env bash
# The browser build end to end on a fresh Debian 12 machine: installs what it needs
# (apt-get, npm), builds the web libraries if their cache is missing, builds the game for
# the browser and the native local server, serves both from one origin and plays the game
# by touch in headless Chromium (tests/web). Screenshots go to docs/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${CORVELLA_NATIVE_BUILD:-$root/build}
web=${CORVELLA_WEB_BUILD:-$root/build-web}

needed=(chromium python3)
# Debian's Node.js 18 is enough; a newer one already installed is used as it is.
command -v node >/dev/null || needed+=(nodejs)
command -v npm >/dev/null || needed+=(npm)
bash "$root/tools/install-deps.sh" "${needed[@]}"

# The local server and the deal-store tool are native programs.
if [ ! -f "$native/build.ninja" ]; then
  bash "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" --parallel "$(nproc)" --target corvella-dealserver corvella-dealstore

bash "$root/tools/web/build.sh" "$web"

(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
bash "$root/tools/web/make-test-store.sh" "$native/tools/corvella-dealstore" "$work/deals"
read -r server url < <(bash "$root/tools/web/serve.sh" "$native/tools/corvella-dealserver" "$web/site" "$work/deals")
echo "web tests: the game at $url"

cd "$root/tests/web"
CORVELLA_WEB_URL=$url node --test --test-reporter=spec
