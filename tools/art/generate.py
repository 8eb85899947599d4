#!/usr/bin/env python3
"""Draws the game's pictures into assets/Sprites/<Atlas>/<name>.svg|png.

  generate.py                 write every picture into assets/
  generate.py --out DIR       write them under DIR instead (DIR/Sprites/...)
  generate.py --check         regenerate into a temporary folder and compare with the
                              checked-in files (SVG byte for byte, PNG by pixel data), and
                              check that every SVG keeps to what SDL2_image can draw
  generate.py --ads-out DIR   write the sample ad feed (feed.json and its PNG pictures) into
                              DIR instead of tools/dealserver/ads (--check compares it too)
  generate.py --docs          also render the contact sheets in docs/ through SDL2_image
                              (needs g++ and libsdl2-image-dev)

Only the Python standard library is used; the output is the same on every run.
"""

import argparse
import os
import sys
import tempfile
from concurrent.futures import BrokenExecutor, ProcessPoolExecutor

# Run from a source tree (and by ctest): leave no __pycache__ folders behind.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ads  # noqa: E402
import backs  # noqa: E402
import cards  # noqa: E402
import png  # noqa: E402
import promo  # noqa: E402
import svgcheck  # noqa: E402
import table  # noqa: E402
import textures  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_OUT = os.path.join(ROOT, "assets")
# The sample ad feed is served by the deal server for local play and tests, not shipped.
DEFAULT_ADS_OUT = os.path.join(ROOT, "tools", "dealserver", "ads")

TEXTURES = [
    ("background_0", textures.felt, (768, 768, 11)),
    ("bg_4", textures.velvet, (720, 1280, 4)),
    ("bg_4_h", textures.velvet, (1280, 720, 4)),
    ("bg_5", textures.wood, (720, 1280, 5)),
    ("bg_5_h", textures.wood, (1280, 720, 5)),
]


def _texture(entry):
    name, draw, args = entry
    return name, draw(*args)


def parallel_map(function, items):
    """map() over worker processes (the slow parts are pure Python), or in this process
    where worker processes cannot be started (no shared memory in some containers)."""
    try:
        with ProcessPoolExecutor() as pool:
            return list(pool.map(function, items))
    except (OSError, NotImplementedError, BrokenExecutor):
        return [function(item) for item in items]


def collect():
    """[(path under the assets folder, bytes)] of every generated picture."""
    files = []

    def add(atlas, items):
        for name, content in items:
            if isinstance(content, str):
                files.append((f"Sprites/{atlas}/{name}.svg", content.encode("utf-8")))
            else:
                files.append((f"Sprites/{atlas}/{name}.png", content))

    pictures = parallel_map(_texture, TEXTURES)
    add("GamePlay", cards.faces())
    add("GamePlay", backs.backs())
    add("GamePlay", table.pictures())
    add("GamePlay", pictures)
    add("Setting", ui.setting_pictures())
    add("DailyChallenge", ui.daily_pictures())
    add("Recommand", promo.pictures())
    return files


def write(files, root):
    for path, data in files:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as handle:
            handle.write(data)


def same(path, fresh, kept):
    if path.endswith(".png"):
        try:
            return png.content(fresh) == png.content(kept)
        except ValueError:
            return False
    return fresh == kept


def collect_ads():
    """[(file name, bytes)] of the sample ad feed."""
    return ads.pictures()


def check(root, ads_root):
    problems = []
    files = collect()
    places = [(os.path.join(root, path), path, data) for path, data in files]
    places += [(os.path.join(ads_root, name), os.path.relpath(os.path.join(ads_root, name), ROOT), data)
               for name, data in collect_ads()]
    for target, path, data in places:
        if not os.path.exists(target):
            problems.append(f"{path} is missing")
            continue
        with open(target, "rb") as handle:
            if not same(path, data, handle.read()):
                problems.append(f"{path} differs from what tools/art/generate.py makes")
        if path.endswith(".svg"):
            problems += [f"{path}: {p}" for p in svgcheck.problems(data.decode("utf-8"))]
    return problems, len(places)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT)
    parser.add_argument("--ads-out", default=DEFAULT_ADS_OUT)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--docs", action="store_true")
    args = parser.parse_args()
    if args.check:
        problems, count = check(args.out, args.ads_out)
        for problem in problems:
            print("art:", problem, file=sys.stderr)
        if problems:
            print("regenerate with: python3 tools/art/generate.py", file=sys.stderr)
            return 1
        print(f"art: {count} pictures up to date")
        return 0
    files = collect()
    write(files, args.out)
    print(f"art: wrote {len(files)} pictures under {args.out}")
    feed = collect_ads()
    write(feed, args.ads_out)
    print(f"art: wrote the sample ad feed ({len(feed)} files) under {args.ads_out}")
    if args.docs:
        import docs
        with tempfile.TemporaryDirectory() as scratch:
            docs.render_all(args.out, os.path.join(ROOT, "docs"), scratch, args.ads_out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
