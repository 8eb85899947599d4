#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with Debian's
# emscripten, once, into a cache folder: SDL2, SDL2_image (its own PNG and SVG readers),
# FreeType, SDL2_ttf, SDL2_mixer (WAV only), bzip2, pugixml and nlohmann-json, as static wasm libraries
# under CACHE/prefix. A library whose stamp is there is not built again.
#   Usage: tools/web/build-deps.sh [CACHE]   (default: $CORVELLA_WEB_CACHE or ~/.cache/corvella-web)
# Needs root (or sudo) only when packages or deb-src lines are missing.
set -euo pipefail
cache=${1:-${CORVELLA_WEB_CACHE:-$HOME/.cache/corvella-web}}
prefix="$cache/prefix"
sources="$cache/src"
mkdir -p "$prefix" "$sources"
export NODE_PATH=/usr/share/nodejs # Debian's emscripten finds its node modules there

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "build-deps: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi

# apt-get source needs deb-src lines; a fresh Debian 12 has only binary ones.
if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources'; then
  echo "build-deps: adding deb-src lines for Debian's source packages"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    "${as_root[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  fi
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # The same mirrors as the binary lines; Debian's own when there are none to copy.
    lines=$(sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list 2>/dev/null || true)
    [ -n "$lines" ] || lines="deb-src http://deb.debian.org/debian bookworm main"
    echo "$lines" | "${as_root[@]}" tee /etc/apt/sources.list.d/corvella-src.list >/dev/null
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
bash "$(dirname "$0")/../install-deps.sh" emscripten dpkg-dev cmake ninja-build make xz-utils

jobs=$(nproc)
# Unpacks a source package once; prints its folder.
fetch() {
  local package=$1
  local folder
  folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n1)
  if [ -z "$folder" ]; then
    (cd "$sources" && apt-get source -qq "$package" >"$sources/$package.log" 2>&1) || { cat "$sources/$package.log" >&2; exit 1; }
    folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n1)
  fi
  [ -n "$folder" ] || { echo "build-deps: no source for $package" >&2; exit 1; }
  echo "$folder"
}

# cmake_lib NAME PACKAGE [cmake options...]: configure, build and install with emcmake.
cmake_lib() {
  local name=$1 package=$2
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  local src
  src=$(fetch "$package")
  echo "build-deps: $name from $(basename "$src")"
  rm -rf "$cache/build/$name"
  emcmake cmake -S "$src" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$cache/build-$name.log" 2>&1 || { tail -n 40 "$cache/build-$name.log"; exit 1; }
  cmake --build "$cache/build/$name" --parallel "$jobs" >>"$cache/build-$name.log" 2>&1 || { tail -n 40 "$cache/build-$name.log"; exit 1; }
  cmake --install "$cache/build/$name" >>"$cache/build-$name.log" 2>&1 || { tail -n 40 "$cache/build-$name.log"; exit 1; }
  touch "$prefix/.built-$name"
}

# Without the subsystems the game never starts (joysticks, haptics, sensors, power): their code
# and the page's gamepad handlers stay out of the download. Named anew so that a cache made
# with them builds the library again.
cmake_lib sdl2-lean libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF

cmake_lib sdl2-image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

cmake_lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_lib sdl2-ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# WAV only: the Vorbis decoder (stb, on unless SDL2MIXER_VORBIS is empty) is 40 KB of program
# the game never runs. Named anew so that a cache made with it builds the library again.
cmake_lib sdl2-mixer-wav libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_VORBIS= -DSDL2MIXER_OPUS=OFF

cmake_lib pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF

cmake_lib nlohmann-json nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON

# bzip2's own makefile builds programs and tests too; only the library is wanted.
if [ ! -f "$prefix/.built-bzip2" ]; then
  src=$(fetch bzip2)
  echo "build-deps: bzip2 from $(basename "$src")"
  mkdir -p "$cache/build/bzip2" "$prefix/lib" "$prefix/include"
  objects=()
  for unit in blocksort huffman crctable randtable compress decompress bzlib; do
    emcc -O2 -D_FILE_OFFSET_BITS=64 -c "$src/$unit.c" -o "$cache/build/bzip2/$unit.o"
    objects+=("$cache/build/bzip2/$unit.o")
  done
  emar rcs "$prefix/lib/libbz2.a" "${objects[@]}"
  cp "$src/bzlib.h" "$prefix/include/"
  touch "$prefix/.built-bzip2"
fi

echo "build-deps: libraries ready in $prefix"
