#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs into fuzz/corpus/<target>/.

The stored records come from the real writers: the game (a native build) plays a few dozen
moves headless, is sent to the background (which saves every record) and quits; the values
are then read out of its store. The documents, the saved game's texts and the deal texts are
taken from those records and from the shipped deal files, a solution from the solver tool.
The templates, language files and settings are the shipped assets. Date headers, option
lines, script lines and ad feeds are written here, as a server, a launcher and a driver
write them.

Seeds this script writes replace those of the same name; inputs libFuzzer added (named by
their SHA-1) are left alone.

Usage: fuzz/make-seeds.py [--build DIR]   (DIR: the native build, default build/)
"""

import argparse
import base64
import bz2
import json
import pathlib
import sqlite3
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
CORPUS = ROOT / "fuzz" / "corpus"
ASSETS = ROOT / "assets"

# The same text the game's plain string record writer gives (byte-order mark, declaration,
# root "string"); the daily deal cache is one, and a session cannot download a daily deal.
BOM = "\ufeff"
DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'


def write(target: str, name: str, data) -> None:
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data.encode() if isinstance(data, str) else data)


def stored(document: str) -> str:
    return base64.b64encode(bz2.compress(document.encode(), 9)).decode()


def play(corvella: pathlib.Path, data_dir: pathlib.Path, seed: int, moves: int) -> None:
    """Plays the first legal taps it finds for `moves` rounds, then pauses (saving) and quits."""
    game = subprocess.Popen(
        [str(corvella), "--headless", "--script", "-", "--data-dir", str(data_dir), "--assets", str(ASSETS),
         "--seed", str(seed), "--utc", "2024-05-01T10:00:00Z", "--tz-offset", "120"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def command(fields: dict) -> dict:
        game.stdin.write(json.dumps(fields) + "\n")
        game.stdin.flush()
        return json.loads(game.stdout.readline())

    def tap(card: str) -> None:
        command({"cmd": "card", "card": card, "action": "tap"})
        command({"cmd": "step", "seconds": 0.6})

    command({"cmd": "step", "seconds": 1})
    for _ in range(moves):
        state = command({"cmd": "state"})["state"]
        piles = state["piles"]
        tops = [column[-1]["card"] for column in piles["columns"] if column and column[-1]["up"]]
        if piles["waste"]:
            tops.insert(0, piles["waste"][-1])
        step = state["game"]["GameStep"]
        moved = False
        for card in tops:
            tap(card)
            if command({"cmd": "state"})["state"]["game"]["GameStep"] != step:
                moved = True
                break
        if not moved and piles["stock"]:
            tap(piles["stock"][-1])
    command({"cmd": "pause"})
    command({"cmd": "quit"})
    game.wait(timeout=60)


def records(build: pathlib.Path) -> dict:
    corvella = build / "app" / "corvella"
    if not corvella.exists():
        sys.exit(f"make-seeds: {corvella} is missing; build the game first")
    with tempfile.TemporaryDirectory() as data_dir:
        play(corvella, pathlib.Path(data_dir), seed=5, moves=40)
        with sqlite3.connect(pathlib.Path(data_dir) / "prefs.sqlite3") as store:
            return dict(store.execute("SELECT key, value FROM prefs"))


def document_of(value: str) -> str:
    return bz2.decompress(base64.b64decode(value)).decode("utf-8")


def element(document: str, name: str) -> str:
    start = document.index(f"<{name}>") + len(name) + 2
    return document[start:document.index(f"</{name}>")].replace("&amp;", "&")


def record_seeds(build: pathlib.Path) -> None:
    values = records(build)
    deal = (ASSETS / "SaveData" / "Draw1" / "13").read_text()
    daily = BOM + DECLARATION + f"<string>{deal}</string>"
    for key in ("GameData", "PermanentData", "StatisticsData"):
        write("stored_record", key, values[key])
        write("record_document", key, document_of(values[key]))
    write("stored_record", "DailyChallenge", stored(daily))
    # The bzip2 layer alone reads the input as bytes.
    write("stored_record", "GameData.bz2", base64.b64decode(values["GameData"]))
    write("record_document", "DailyChallenge", daily)

    # The settings of a player who has won daily games: day and month entries as the writer
    # joins them, and one the reader must skip.
    settings = document_of(values["PermanentData"])
    entries = ("<DailyDataString>638474976000000000_2|638475840000000000_1|junk</DailyDataString>"
               "<MonthDataString>20244_2|20245_0</MonthDataString>")
    settings = settings.replace("<UserGroup>", entries + "<UserGroup>")
    write("record_document", "PermanentDataDaily", settings)
    write("stored_record", "PermanentDataDaily", stored(settings))

    game = document_of(values["GameData"])
    for name in ("CardOptionsSaveString", "StepActionSaveString", "CardRecordListString"):
        text = element(game, name)
        write("table_texts", name, text)
        separator = {"CardOptionsSaveString": "|", "StepActionSaveString": "|", "CardRecordListString": "_"}[name]
        write("table_texts", name + "Entry", text.split("&")[0].split(separator)[0])
    write("table_texts", "CardName", "TH")


def deal_seeds(build: pathlib.Path) -> None:
    for draw, number in ((1, 0), (1, 13), (3, 0)):
        write("deal_text", f"Draw{draw}-{number}", (ASSETS / "SaveData" / f"Draw{draw}" / str(number)).read_bytes())
    solver = build / "solver" / "corvella-solver"
    deal = ASSETS / "SaveData" / "Draw1" / "13"
    answer = subprocess.run([str(solver), "solve", "--draw", "1", "--file", str(deal), "--timeout", "10"],
                            capture_output=True, text=True, check=True).stdout.splitlines()
    if answer and answer[0] == "win":
        write("deal_text", "Draw1-13-solution", deal.read_bytes() + b"\0" + answer[1].encode())


def asset_seeds() -> None:
    for template in sorted((ASSETS / "UI").glob("*.json")):
        write("ui_template", template.stem, template.read_bytes())
    configuration = (ASSETS / "LocalizationConfig.json").read_bytes()
    for language in sorted((ASSETS / "Localization").iterdir()):
        texts = (language / "UI.json").read_bytes()
        write("language", language.name, configuration + b"\0" + texts + b"\0" + b'{"Game.Hint": "Hint {0} of {1}"}')
    write("app_config", "Settings", (ASSETS / "Settings.json").read_bytes())


def written_seeds() -> None:
    for name, header in {
        "fixdate": "Sun, 01 Mar 2020 23:30:00 GMT",
        "rfc-example": "Sun, 06 Nov 1994 08:49:37 GMT\r\n",
        "leap-second": "Wed, 31 Dec 2025 23:59:60 GMT",
        "leap-day": "Thu, 29 Feb 2024 00:00:00 GMT",
        "rfc850": "Sunday, 06-Nov-94 08:49:37 GMT",
        "asctime": "Sun Nov  6 08:49:37 1994",
    }.items():
        write("http_date", name, header)

    for name, words in {
        "script": ["--headless", "--script", "-", "--data-dir", "/tmp/corvella", "--seed", "7"],
        "clock": ["--headless", "--script", "play.jsonl", "--utc", "2026-12-23T10:00:00Z", "--tz-offset", "-300"],
        "screen": ["--size", "1280x720", "--dt", "0.016666", "--render-every-frame"],
        "assets": ["--assets", "assets", "--config", "config.json", "--language", "French", "--help"],
    }.items():
        write("options", name, "\0".join(words))

    write("app_config", "local-store", json.dumps({
        "DealStoreUrl": "http://127.0.0.1:8080/",
        "HttpGetTimeUrl": ["http://127.0.0.1:8080/time"],
        "DailyDownloadTimeoutSeconds": 2.5,
        "DragThresholdPixels": 12,
        "AppIdentifier": "com.example.game",
        "Unknown": True,
    }, indent=2))

    lines = [
        {"cmd": "step", "seconds": 0.5}, {"cmd": "frames", "n": 3}, {"cmd": "tap", "node": "Bottom/BtnHint"},
        {"cmd": "click", "panel": "WinPanel", "index": 1}, {"cmd": "card", "card": "TH", "action": "tap"},
        {"cmd": "drag", "card": "KS", "to": {"pile": 10}}, {"cmd": "drag", "card": "7H", "to": {"x": 12.5, "y": -40}},
        {"cmd": "pointer", "phase": "down", "x": 10, "y": 10}, {"cmd": "double_tap_background"}, {"cmd": "back"},
        {"cmd": "resize", "width": 1280, "height": 720}, {"cmd": "pause"}, {"cmd": "resume"}, {"cmd": "state"},
        {"cmd": "screenshot", "path": "shot.png"}, {"cmd": "quit"},
    ]
    write("script_line", "play", "".join(json.dumps(line) + "\n" for line in lines))
    write("script_line", "bad-field", '{"cmd":"frames","n":1e300}\n')
    ad_feed_seeds()


def ad_feed_seeds() -> None:
    """Feeds as an ad server writes them: the feed's address, a line break, the feed."""
    tea = {"headline": "Lantern Tea", "body": "Slow-steeped, shipped fresh.", "advertiser": "Lantern Tea Co.",
           "callToAction": "Shop now", "link": "https://example.org/tea", "icon": "tea_icon.png",
           "images": ["tea_main.png"],
           "adChoices": {"image": "adchoices.png", "link": "https://example.org/adchoices"}}
    feeds = {
        "example": ("https://ads.example/feeds/ads.json", {"ads": [tea]}),
        "rotation": ("http://127.0.0.1:8080/ads/feed.json?v=2", {"ads": [
            tea, {"headline": "Harbour Maps", "images": ["https://cdn.example/maps.jpg", "maps/2.png"]},
            {"headline": "Long " + "\u20ac" * 40, "body": "line\nbreaks\tand\u0000controls " * 12}]}),
        "wrong-types": ("https://ads.example/f", {"ads": [
            {"headline": "Tea", "body": 3, "advertiser": ["x"], "callToAction": True, "link": {"u": 1},
             "icon": 5, "images": "x.png", "adChoices": "y"},
            {"headline": "Maps", "images": ["a.png", None, 7], "adChoices": {"image": False, "link": 9}},
            {"body": "no headline"}, 12, None]}),
        "escapes": ("https://ads.example/deep/folder/feed.json#top", {"ads": [
            {"headline": "Paths", "icon": "../up.png", "images": ["./a/./b.png", "a%2e%2e/x.png", "/root.png",
                                                                 "//other.example/x.png", "file:///etc/passwd",
                                                                 "data:image/png;base64,iVBOR", "a%2Fb.png"],
             "link": "javascript:alert(1)", "adChoices": {"image": "HTTPS://CDN.EXAMPLE/c.png",
                                                         "link": "ftp://example.org"}}]}),
    }
    for name, (url, feed) in feeds.items():
        write("ad_feed", name, url + "\n" + json.dumps(feed, indent=1, ensure_ascii=False))
    write("ad_feed", "no-ads", 'https://ads.example/feed.json\n{"ads": []}')
    write("ad_feed", "not-json", "https://ads.example/feed.json\n<html><body>502 Bad Gateway</body></html>")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the native build folder")
    build = pathlib.Path(parser.parse_args().build)
    record_seeds(build)
    deal_seeds(build)
    asset_seeds()
    written_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
