#!/usr/bin/env bash
# Checks the Debian package as a player's machine would meet it: builds it (tools/package.sh),
# lists it, checks that every installed part is in it, validates its menu entry and AppStream
# metainfo with Debian's validators, and plays one scripted frame of the game installed into a
# staging folder (DESTDIR), started from / so that it finds its assets only through its own
# installed tree. With --apt (CI does this on its throw-away machine) it also installs the
# package with apt, starts the game by name from PATH, removes the package and checks that the
# player's data is still there.
#   Usage: tools/check-package.sh [--apt]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
with_apt=false
[ "${1:-}" = "--apt" ] && with_apt=true

fail() { echo "check-package: $*" >&2; exit 1; }

deb=$(bash "$root/tools/package.sh" "$build")
echo "package: $deb"
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"

id=app.corvella.Klondike
for path in ./usr/bin/corvella ./usr/share/corvella/assets/UI/GamePlay.json ./usr/share/corvella/assets/Settings.json \
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png \
  ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/man/man6/corvella.6.gz; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libsqlite3-0 \
  libbz2-1.0 libpugixml1v5 fonts-dejavu-core fonts-wqy-microhei; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the package ships, validated as shipped.
dpkg-deb --extract "$deb" "$work/deb"
desktop-file-validate "$work/deb/usr/share/applications/$id.desktop"
appstream-util validate-relax --nonet "$work/deb/usr/share/metainfo/$id.metainfo.xml"
version=$(dpkg-deb --field "$deb" Version)
grep -q "<release version=\"$version\"" "$work/deb/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's newest release is not $version"
# The screenshots the metainfo names are the docs' own (the homepage serves that folder).
for shot in $(grep -o 'screenshots/[^<]*' "$work/deb/usr/share/metainfo/$id.metainfo.xml"); do
  [ -f "$root/docs/$shot" ] || fail "the metainfo names docs/$shot, which does not exist"
done
zcat "$work/deb/usr/share/man/man6/corvella.6.gz" | grep -q "^\.TH CORVELLA 6 .*\"Corvella $version\"" ||
  fail "the manual page does not name version $version"

# The same files installed into a staging folder, played headless for one frame.
DESTDIR="$work/stage" cmake --install "$build" >/dev/null
game=$work/stage/usr/bin/corvella
[ "$("$game" --version)" = "corvella $version" ] || fail "--version says '$("$game" --version)', not corvella $version"
"$game" --help | grep -q -- "--data-dir" || fail "--help lists no options"

offline=$work/offline.json
echo '{"HttpGetTimeUrl":["http://127.0.0.1:9/"],"DealStoreUrl":"http://127.0.0.1:9/"}' >"$offline"
play_one_frame() { # program, data home; the rest are extra options
  local program=$1 home=$2
  shift 2
  printf '%s\n' '{"cmd":"frames","n":1}' "{\"cmd\":\"screenshot\",\"path\":\"$work/frame.png\"}" '{"cmd":"quit"}' |
    (cd / && env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      "$program" --headless --script - --config "$offline" --seed 1 --utc 2026-12-23T10:00:00Z "$@")
}
answers=$(play_one_frame "$game" "$work/home")
echo "$answers"
[ "$(grep -c '"ok":true' <<<"$answers")" -eq 3 ] || fail "the staged game's script did not run"
[ -s "$work/frame.png" ] || fail "the staged game drew no frame"
data=$work/home/.local/share/corvella/prefs.sqlite3
[ -s "$data" ] || fail "the staged game kept no data in $data"
echo "the staged game played a frame and kept its data in ~/.local/share/corvella"

if $with_apt; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --reinstall "$deb"
  [ "$(command -v corvella)" = /usr/bin/corvella ] || fail "corvella is not on PATH after apt install"
  rm -rf "$work/home"
  # By name, as the menu's Exec line starts it: the program finds its assets from its own file.
  answers=$(play_one_frame corvella "$work/home")
  [ "$(grep -c '"ok":true' <<<"$answers")" -eq 3 ] || fail "the installed game's script did not run: $answers"
  apt-get remove -y -qq corvella
  [ ! -e /usr/bin/corvella ] || fail "apt remove left /usr/bin/corvella"
  [ -s "$data" ] || fail "apt remove took the player's data"
  echo "apt installed, played and removed the game; the player's data stayed"
fi
