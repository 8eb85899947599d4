#!/usr/bin/env bash
# Stages the files of the web build's packages: STAGE/files/{assets,fonts,web} is what the
# program reads before its first frame (preloaded into the program); STAGE/table holds the
# table's felt, which only the first frame draws, so the page fetches it while the program
# starts; STAGE/later holds the photo backgrounds and the sounds, STAGE/cjk the Chinese
# fonts, both in the same layout, which the page loads after the first frame (the Chinese
# fonts before the start when the page shows Chinese). files/web/Later.txt names the files
# of the three packages outside the first. The assets are the game's own, with the large
# ones packed for a phone's first download:
#   - pictures over 64 KB become 32-colour PNGs (dithered: the table textures keep their grain
#     at a third of the bytes),
#   - sounds become 8-bit mu-law WAV at their own rate (half the bytes; SDL reads it),
#   - the fonts are cut down to the characters the game's texts and code use.
# Usage: tools/web/stage-assets.sh SOURCE_TREE STAGE
set -euo pipefail
src=$1
stage=$2
files="$stage/files"
python=/usr/bin/python3 # Debian's, with python3-fonttools
rm -rf "$files" "$stage/table" "$stage/later" "$stage/cjk"
mkdir -p "$files/fonts" "$files/web"
cp -r "$src/assets" "$files/assets"

# Large pictures.
while IFS= read -r -d '' picture; do
  convert "$picture" -dither FloydSteinberg -colors 32 "PNG8:$picture.packed"
  mv "$picture.packed" "$picture"
done < <(find "$files/assets" -name '*.png' -size +64k -print0)

# Sounds and fonts.
"$python" "$src/tools/web/pack_assets.py" sounds "$files/assets/Sound"
"$python" "$src/tools/web/pack_assets.py" characters "$src" > "$stage/characters.txt"
subset() {
  "$python" -m fontTools.subset "$1" --text-file="$stage/characters.txt" --output-file="$2" \
    --layout-features='*' --no-hinting --desubroutinize --drop-tables+=FFTM "${@:3}"
}
subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$files/fonts/DejaVuSans.ttf"
subset /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$files/fonts/DejaVuSans-Bold.ttf"
subset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$files/fonts/wqy-microhei.ttf" --font-number=0
# Chinese bold: Noto's Simplified Chinese face (the third of the collection), a real bold.
subset /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc "$files/fonts/NotoSansCJKsc-Bold.otf" --font-number=2

cp "$src/web/Settings.json" "$files/web/Settings.json"

# Out of the first download: the felt, two thirds of its bytes, which nothing reads before
# the first frame draws it; and what the first table never shows. Sounds wait for the first
# touch anyway, the photos only show when chosen, the Chinese fonts only with Chinese text.
move_to() {
  local package=$1 path
  shift
  for path in "$@"; do
    mkdir -p "$stage/$package/$(dirname "$path")"
    mv "$files/$path" "$stage/$package/$path"
  done
}
(cd "$files" && find assets/Sprites/GamePlay -name 'bg_[0-9]*.png' && find assets/Sound -type f) | sort > "$stage/later.list"
mapfile -t later < "$stage/later.list"
move_to later "${later[@]}"
move_to table assets/Sprites/GamePlay/background_0.png
move_to cjk fonts/wqy-microhei.ttf fonts/NotoSansCJKsc-Bold.otf
for package in table later cjk; do
  (cd "$stage/$package" && find . -type f)
  "$python" "$src/tools/web/pack_assets.py" bundle "$stage/$package" "$stage/corvella-$package.data"
done | sed 's|^\.||' | sort > "$files/web/Later.txt"
touch "$stage/.staged"
