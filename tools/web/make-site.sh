#!/usr/bin/env bash
# Writes the web page next to the linked program: the page, manifest and icons from web/,
# the packages the page loads itself (from the stage), the service worker with the build's
# fingerprint, and gzip and brotli copies of every file for servers that send a stored
# encoding (corvella-dealserver --site does).
# Usage: tools/web/make-site.sh SOURCE_TREE SITE STAGE
set -euo pipefail
src=$1
site=$2
stage=$3
packages="corvella-table.data corvella-later.data corvella-cjk.data" # the page loads these itself
mkdir -p "$site"
for package in $packages; do cp "$stage/$package" "$site/"; done
cp "$src/web/index.html" "$src/web/page.js" "$src/web/page.css" "$src/web/manifest.webmanifest" "$src/web/icon.svg" "$site/"
rsvg-convert -w 192 -h 192 "$src/web/icon.svg" -o "$site/icon-192.png"
rsvg-convert -w 512 -h 512 "$src/web/icon.svg" -o "$site/icon-512.png"
# Launchers that cut the icon to their own shape get one drawn to the edges.
rsvg-convert -w 512 -h 512 "$src/web/icon-maskable.svg" -o "$site/icon-maskable-512.png"
# The install prompt's pictures: the browser tests' own shots of the table.
cp "$src/docs/screenshots/web-portrait.png" "$site/screenshot-portrait.png"
cp "$src/docs/screenshots/web-landscape.png" "$site/screenshot-landscape.png"
build=$(cd "$site" && cat corvella.wasm corvella.data $packages corvella.js index.html page.js page.css | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build/" "$src/web/sw.js" > "$site/sw.js"
for file in index.html page.js page.css manifest.webmanifest icon.svg sw.js corvella.js corvella.wasm corvella.data $packages; do
  gzip -9 -n -k -f "$site/$file"
  if command -v brotli >/dev/null; then brotli -q 11 -k -f "$site/$file"; fi
done
