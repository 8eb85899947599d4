#!/usr/bin/env bash
# Fresh machine to a test report: installs the packages, builds, runs every test with ctest.
# --sanitize builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer instead,
# and with assert() on: it is the one build where the asserts run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"

build="$root/build"
options=(-DCORVELLA_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-sanitize"
  # Warnings stay on but not fatal: GCC's flow analysis under the sanitizers reports
  # uninitialised values inside the standard library (std::regex) that are not there.
  options=(-DCORVELLA_WERROR=OFF -DCORVELLA_SANITIZE=ON -DCORVELLA_ASSERTS=ON -DCORVELLA_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp
fi
bash "$root/tools/build.sh" "$build" "${options[@]}"
# No display or sound device is needed: the tests use the headless backend and dummy drivers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
