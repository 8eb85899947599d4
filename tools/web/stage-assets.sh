#!/usr/bin/env bash
# Stages the files the web build preloads: STAGE/files/{assets,fonts,web}. The assets are
# the game's own, with the large ones packed for a phone's first download:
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
rm -rf "$files"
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
touch "$stage/.staged"
