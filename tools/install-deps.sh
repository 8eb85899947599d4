#!/usr/bin/env bash
# Installs every Debian package Corvella needs to build, run and test, on a Debian 12 machine
# that may have nothing yet (no compiler, CMake, git or pkg-config). Run as root or with sudo.
# Given package names, installs just those of them that are missing (the browser build's
# scripts ask for theirs this way).
#   Usage: tools/install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev libbz2-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-cjk librsvg2-bin
  xvfb xauth xdotool imagemagick sqlite3 python3 clang-format
  # The Debian package (tools/package.sh, tools/check-package.sh): CPack finds the program's
  # libraries with file and dpkg-shlibdeps; Debian's validators check the menu entry and metainfo.
  dpkg-dev file desktop-file-utils appstream-util
  # The fuzz build (tools/fuzz.sh): clang, and the runtimes of -fsanitize=fuzzer,address,undefined
  # (libclang_rt.fuzzer and the sanitizers), which clang only recommends.
  clang libclang-rt-14-dev
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  [ $# -gt 0 ] || echo "all packages are installed"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo (missing: ${missing[*]})" >&2; exit 1; }
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
