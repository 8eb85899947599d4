#!/usr/bin/env bash
# Screenshots of the table at phone, long-phone, tablet and desktop sizes in both orientations
# and of the dialogs, into docs/ (the README shows them). Usage: tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game="$build/app/corvella"
out="$root/docs/screenshots"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One run of the game on the data folder at a size, with the script's lines (DATA stands for
# the data folder; a line SLEEP waits two real seconds, for an answer over the network) and
# any further options.
play() {
  local size=$1 script=$2
  shift 2
  while IFS= read -r line; do
    if [ "$line" = SLEEP ]; then sleep 2; else printf '%s\n' "$line"; fi
  done <<<"${script//DATA/$data}" |
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --script - --data-dir "$data" \
      --assets "$root/assets" --size "$size" --seed 1 "$@" >/dev/null 2>&1
}
# Every dialog shot is made in both languages and orientations (tag:name, tag:size).
languages="en:English zh:ChineseSimplified"
shapes="portrait:720x1280 landscape:1280x720"
# A shot drawn at full size, kept at half size (ImageMagick) so the folder stays small.
keep() {
  convert "$data/$1.png" -resize 50% "$out/$2"
  echo "docs/screenshots/$2"
}

# The table at the sizes players use, both ways, each at its density: the deal, long columns,
# a card held in mid-drag and the win's celebration, drawn by the app tests' shots and kept
# as JPEG (the felt's grain makes PNGs of the whole table large).
CORVELLA_SCREENSHOTS="$data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/tests/app_tests" --gtest_filter=TableShotsScriptTest.Screenshots >/dev/null
for shot in "$data"/table-*.png; do
  name=$(basename "$shot" .png)
  convert "$shot" -resize 800x800 -quality 85 "$out/$name.jpg"
  echo "docs/screenshots/$name.jpg"
done

# Keyboard play on the first game ever: the focus ring on a column's card, that card held by the
# keys over the pile it may go to (which glows), and the new-game dialog's focus on its first
# button; in portrait and landscape. Then the table with the four-colour faces, picked in the
# settings.
# Keys as script lines.
keys() { for key in "$@"; do printf '{"cmd":"key","key":"%s"}\n' "$key"; done; }
# The way from the stock (the first key only shows the focus there) to column 0's card: down to
# the columns (up to them in landscape) and left along them.
portrait_path=$(keys Down Down Left Left Left Left Left Left)
landscape_path=$(keys Up Up Left Left Left Left Left Left)
keys_after='{"cmd":"step","seconds":0.3}
{"cmd":"screenshot","path":"DATA/focus.png"}
{"cmd":"key","key":"Space"}
{"cmd":"key","key":"Right"}
{"cmd":"step","seconds":0.3}
{"cmd":"screenshot","path":"DATA/held.png"}
{"cmd":"key","key":"Escape"}
{"cmd":"step","seconds":0.5}
{"cmd":"key","key":"N"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/dialog.png"}
{"cmd":"quit"}'
fourcolour='{"cmd":"step","seconds":3}
{"cmd":"tap","node":"Bottom/BtnSetting"}
{"cmd":"step","seconds":1}
{"cmd":"click","panel":"SettingPanel","index":7}
{"cmd":"step","seconds":1}
{"cmd":"click","panel":"CardFacePanel","index":2}
{"cmd":"back"}
{"cmd":"step","seconds":1}
{"cmd":"back"}
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"BtnResetBackCards"}
{"cmd":"step","seconds":0.4}
{"cmd":"tap","node":"BtnResetBackCards"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/shot.png"}
{"cmd":"quit"}'
for shape in $shapes; do
  rm -rf "${data:?}"/*
  if [ "${shape%%:*}" = portrait ]; then path=$portrait_path; else path=$landscape_path; fi
  play "${shape#*:}" "{\"cmd\":\"step\",\"seconds\":3}
$path
$keys_after"
  for shot in focus held dialog; do keep "$shot" "keys-$shot-${shape%%:*}.png"; done
  rm -rf "${data:?}"/*
  play "${shape#*:}" "$fourcolour"
  keep shot "table-fourcolour-${shape%%:*}.png"
done

# The rating dialog (offered on the third launch, so two launches come first) and the privacy
# note (from the settings), in English and Chinese, portrait and landscape. The goodbye screen
# follows a quit in the browser only, which a desktop script cannot reach.
dialogs='{"cmd":"step","seconds":3}
{"cmd":"screenshot","path":"DATA/rate.png"}
{"cmd":"click","panel":"RateUsPanel","index":0}
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"Bottom/BtnSetting"}
{"cmd":"step","seconds":1}
{"cmd":"click","panel":"SettingPanel","index":13}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/privacy.png"}
{"cmd":"quit"}'
for language in $languages; do
  for shape in $shapes; do
    rm -rf "${data:?}"/*
    for launch in 1 2 3; do
      if [ "$launch" -lt 3 ]; then script='{"cmd":"step","seconds":2}
{"cmd":"quit"}'; else script=$dialogs; fi
      play "${shape#*:}" "$script" --language "${language#*:}"
    done
    for shot in RateUsPanel:rate PrivacyPolicyPanel:privacy; do
      keep "${shot#*:}" "dialog-${shot%%:*}-${language%%:*}-${shape%%:*}.png"
    done
  done
done

# The quit dialog with one of our games (no ad feed), the start-up promotion of the fifth
# launch (the rating of the third and sixth put off), and with the deal server's sample feed
# the quit and new-game dialogs with an ad (the new-game dialog shows one in portrait only).
server="$build/tools/corvella-dealserver"
port=8797
served=$(mktemp -d)
mkdir -p "$served/store"
"$server" --root "$served/store" --ads "$root/tools/dealserver/ads" --port "$port" >/dev/null 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; rm -rf "$data" "$served"' EXIT
printf '{"NativeAdFeedUrl":"http://127.0.0.1:%s/ads/feed.json","HttpGetTimeUrl":["http://127.0.0.1:9/"]}\n' "$port" \
  >"$served/ads.json"
# The settings with each appearance picker over them, the statistics with the reset question,
# the new-game dialog and the daily calendar with its cups, in English and Chinese, portrait
# and landscape, from one first launch each. The calendar trusts only a network time: the deal
# server's, which the script waits a real second for.
printf '{"HttpGetTimeUrl":["http://127.0.0.1:%s/time"]}\n' "$port" >"$served/time.json"
menus='{"cmd":"step","seconds":2}
{"cmd":"tap","node":"Bottom/BtnSetting"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/SettingPanel.png"}
{"cmd":"click","panel":"SettingPanel","index":6}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/BackgroundPanel.png"}
{"cmd":"click","panel":"BackgroundPanel","index":-1}
{"cmd":"click","panel":"SettingPanel","index":7}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/CardFacePanel.png"}
{"cmd":"click","panel":"CardFacePanel","index":-1}
{"cmd":"click","panel":"SettingPanel","index":8}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/CardBackPanel.png"}
{"cmd":"click","panel":"CardBackPanel","index":-1}
{"cmd":"click","panel":"SettingPanel","index":0}
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"Bottom/BtnStatic"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/StatisticsPanel.png"}
{"cmd":"click","panel":"StatisticsPanel","index":1}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/ResetDataPanel.png"}
{"cmd":"back"}
{"cmd":"back"}
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"Bottom/BtnStart"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/NewGamePanel.png"}
{"cmd":"back"}
{"cmd":"step","seconds":1}
SLEEP
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"Bottom/BtnDaily"}
{"cmd":"step","seconds":2}
{"cmd":"screenshot","path":"DATA/DailyChallengePanel.png"}
{"cmd":"click","panel":"DailyChallengePanel","index":6}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/MonthPanel.png"}
{"cmd":"quit"}'
for language in $languages; do
  for shape in $shapes; do
    rm -rf "${data:?}"/*
    play "${shape#*:}" "$menus" --language "${language#*:}" --config "$served/time.json"
    for shot in SettingPanel BackgroundPanel CardFacePanel CardBackPanel StatisticsPanel ResetDataPanel NewGamePanel \
      DailyChallengePanel MonthPanel; do
      keep "$shot" "dialog-$shot-${language%%:*}-${shape%%:*}.png"
    done
  done
done

quit='{"cmd":"step","seconds":2}
{"cmd":"back"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/quit.png"}
{"cmd":"quit"}'
# The feed comes over the real network: the script waits a real second for it.
ads='{"cmd":"step","seconds":1}
SLEEP
{"cmd":"step","seconds":2}
{"cmd":"back"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/quit-ad.png"}
{"cmd":"back"}
{"cmd":"step","seconds":1}
SLEEP
{"cmd":"step","seconds":1}
{"cmd":"tap","node":"Bottom/BtnStart"}
{"cmd":"step","seconds":1}
{"cmd":"screenshot","path":"DATA/new-ad.png"}
{"cmd":"quit"}'
for language in $languages; do
  for shape in $shapes; do
    rm -rf "${data:?}"/*
    shots="QuitPanel:quit RecommendAdPanel:promo QuitPanel-ad:quit-ad"
    [ "${shape%%:*}" = portrait ] && shots="$shots NewGamePanel-ad:new-ad"
    for launch in 1 2 3 4 5 6 7; do
      case $launch in
        1) script=$quit ;;
        3 | 6) script='{"cmd":"step","seconds":1}
{"cmd":"click","panel":"RateUsPanel","index":0}
{"cmd":"quit"}' ;;
        5) script='{"cmd":"step","seconds":2}
{"cmd":"screenshot","path":"DATA/promo.png"}
{"cmd":"quit"}' ;;
        7) script=$ads ;;
        *) script='{"cmd":"step","seconds":1}
{"cmd":"quit"}' ;;
      esac
      config=()
      [ "$launch" = 7 ] && config=(--config "$served/ads.json")
      play "${shape#*:}" "$script" --language "${language#*:}" "${config[@]}"
    done
    for shot in $shots; do
      keep "${shot#*:}" "dialog-${shot%%:*}-${language%%:*}-${shape%%:*}.png"
    done
  done
done
