#!/usr/bin/env python3
"""Checks the generated pictures against the rules the table depends on.

- The 156 faces, the backs and the table, settings and daily challenge pictures the game
  asks for by name exist (the lists below).
- The index (rank and suit) of every face reads in the strips that stay visible: in a
  column only a card's top 30 units show, in the waste fan only its left 30 units. On
  "standard" faces rank and suit both lie in the top-left 30 x 30 units; on "bigcard"
  and "fourcolour" faces the rank does, one suit lies in the top strip and one in the
  left strip.
- The "fourcolour" deck gives each suit an ink of its own, index and all.
- Ranks are large enough to read at a glance on a phone: at least 22 units tall on
  "bigcard" and "fourcolour" faces (11 dp on a 46 dp card) and 16 units on "standard" ones.
- Every SVG in the generated atlases keeps to what SDL2_image's reader draws.

The index elements are found by their ids ("index-rank", "index-suit", ...); their
extent is measured from the path data, strokes included.

Usage: check_assets.py ASSETS_DIR
"""

import math
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# Run from a source tree (and by ctest): leave no __pycache__ folders behind.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))

import svgcheck  # noqa: E402

SUITS = ("heart", "diamond", "spade", "club")
STRIP = 30.0
MIN_RANK = {"bigcard": 22.0, "standard": 16.0, "fourcolour": 22.0}
GAMEPLAY = (["background_0", "bg_4", "bg_4_h", "bg_5", "bg_5_h", "cardEffect", "cardEffect_empty",
             "stock_reset", "stock_none", "stock_glow", "btn_auto", "card_shadow"] + [f"bg_cardback_{i}" for i in range(4)])
SETTING = ["btn_on", "btn_off"] + [f"btn_{part}_{colour}" for part in ("left", "middle", "right")
                                   for colour in ("blue", "white")]
DAILY = [f"cup{i}" for i in range(4)] + ["crown", "ruby", "bg_cup_red", "bg_cup_grey", "bg_month_green",
                                          "bg_month_blue", "day_cell", "day_crown", "day_crown_late"]
RECOMMAND = [f"{game}_{part}" for game in ("spider", "freecell", "pyramid") for part in ("desc", "icon")]
GENERATED_ATLASES = ("GamePlay", "Setting", "DailyChallenge", "Recommand")

TOKEN = re.compile(r"[MLHVCQAZmlhvcqaz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def _arc_points(x1, y1, rx, ry, phi, large, sweep, x2, y2, count=48):
    """Points along an SVG elliptical arc (endpoint to centre form, SVG 1.1 F.6.5)."""
    if rx == 0 or ry == 0:
        return [(x2, y2)]
    rx, ry = abs(rx), abs(ry)
    c, s = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    xp, yp = c * dx + s * dy, -s * dx + c * dy
    scale = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry)
    if scale > 1:
        rx, ry = rx * math.sqrt(scale), ry * math.sqrt(scale)
    num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp
    den = rx * rx * yp * yp + ry * ry * xp * xp
    k = math.sqrt(max(0.0, num / den)) if den else 0.0
    if large == sweep:
        k = -k
    cxp, cyp = k * rx * yp / ry, -k * ry * xp / rx
    cx, cy = c * cxp - s * cyp + (x1 + x2) / 2, s * cxp + c * cyp + (y1 + y2) / 2

    def angle(ux, uy, vx, vy):
        return math.atan2(ux * vy - uy * vx, ux * vx + uy * vy)

    start = angle(1, 0, (xp - cxp) / rx, (yp - cyp) / ry)
    delta = angle((xp - cxp) / rx, (yp - cyp) / ry, (-xp - cxp) / rx, (-yp - cyp) / ry)
    if not sweep and delta > 0:
        delta -= 2 * math.pi
    elif sweep and delta < 0:
        delta += 2 * math.pi
    points = []
    for i in range(1, count + 1):
        t = start + delta * i / count
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        points.append((c * ex - s * ey + cx, s * ex + c * ey + cy))
    return points


def path_points(d):
    """Points on the outline of absolute path data (curves sampled)."""
    tokens = TOKEN.findall(d)
    points = []
    i = 0
    x = y = 0.0
    command = None

    def take(n):
        nonlocal i
        values = [float(v) for v in tokens[i:i + n]]
        i += n
        return values

    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            if command in "Zz":
                continue
        if command is None or command.islower():
            raise ValueError(f"unexpected path command {command!r} in index path data")
        if command in "ML":
            x, y = take(2)
            points.append((x, y))
        elif command == "H":
            (x,) = take(1)
            points.append((x, y))
        elif command == "V":
            (y,) = take(1)
            points.append((x, y))
        elif command == "C":
            x1, y1, x2, y2, x3, y3 = take(6)
            for k in range(1, 17):
                t = k / 16
                u = 1 - t
                points.append((u ** 3 * x + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
                               u ** 3 * y + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3))
            x, y = x3, y3
        elif command == "Q":
            x1, y1, x2, y2 = take(4)
            for k in range(1, 17):
                t = k / 16
                u = 1 - t
                points.append((u * u * x + 2 * u * t * x1 + t * t * x2, u * u * y + 2 * u * t * y1 + t * t * y2))
            x, y = x2, y2
        elif command == "A":
            rx, ry, rotation, large, sweep, x2, y2 = take(7)
            points += _arc_points(x, y, rx, ry, math.radians(rotation), int(large), int(sweep), x2, y2)
            x, y = x2, y2
        else:
            raise ValueError(f"unexpected path command {command!r}")
    return points


def extent(element):
    """(left, top, right, bottom) of a path element, half the stroke width included."""
    points = path_points(element.get("d"))
    grow = float(element.get("stroke-width", "0")) / 2 if element.get("stroke", "none") != "none" else 0.0
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow


def index_elements(path):
    root = ElementTree.parse(path).getroot()
    found = {}
    for element in root.iter():
        ident = element.get("id", "")
        if ident.startswith("index-"):
            found[ident] = element
    return found


def face_problems(assets):
    problems = []
    for style in MIN_RANK:
        for suit in SUITS:
            for number in range(1, 14):
                name = f"{style}_{suit}{number}"
                path = os.path.join(assets, "Sprites", "GamePlay", name + ".svg")
                if not os.path.exists(path):
                    problems.append(f"{name}.svg is missing")
                    continue
                found = index_elements(path)
                wanted = (("index-rank", "corner"), ("index-suit", "corner")) if style == "standard" else (
                    ("index-rank", "corner"), ("index-suit-top", "top"), ("index-suit-left", "left"))
                for ident, region in wanted:
                    if ident not in found:
                        problems.append(f"{name}: no element {ident}")
                        continue
                    left, top, right, bottom = extent(found[ident])
                    inside = {"corner": right <= STRIP and bottom <= STRIP, "top": bottom <= STRIP,
                              "left": right <= STRIP}[region]
                    if left < 0 or top < 0 or not inside:
                        problems.append(f"{name}: {ident} spans ({left:.1f}, {top:.1f})-({right:.1f}, {bottom:.1f}), "
                                        f"outside the {region} strip")
                    if ident == "index-rank" and bottom - top < MIN_RANK[style]:
                        problems.append(f"{name}: rank only {bottom - top:.1f} units tall")
    return problems


def four_colour_problems(assets):
    """Each suit of the four-colour deck inks its whole index in one colour of its own."""
    problems = []
    inks = {}
    for suit in SUITS:
        for number in range(1, 14):
            name = f"fourcolour_{suit}{number}"
            path = os.path.join(assets, "Sprites", "GamePlay", name + ".svg")
            if not os.path.exists(path):
                continue
            found = index_elements(path)
            colours = {element.get("stroke") if element.get("fill") == "none" else element.get("fill")
                       for element in found.values()}
            if len(colours) != 1:
                problems.append(f"{name}: its index mixes inks {sorted(c or '?' for c in colours)}")
                continue
            inks.setdefault(suit, set()).update(colours)
    for suit, colours in inks.items():
        if len(colours) != 1:
            problems.append(f"fourcolour {suit}: its cards use inks {sorted(colours)}")
    used = [next(iter(colours)).lower() for colours in inks.values() if len(colours) == 1]
    if len(set(used)) != len(used):
        problems.append(f"fourcolour: two suits share an ink ({used})")
    return problems


def name_problems(assets):
    problems = []
    for atlas, names in (("GamePlay", GAMEPLAY), ("Setting", SETTING), ("DailyChallenge", DAILY),
                          ("Recommand", RECOMMAND)):
        for name in names:
            base = os.path.join(assets, "Sprites", atlas, name)
            if not (os.path.exists(base + ".svg") or os.path.exists(base + ".png")):
                problems.append(f"{atlas}/{name} is missing")
    return problems


def svg_problems(assets):
    problems = []
    for atlas in GENERATED_ATLASES:
        folder = os.path.join(assets, "Sprites", atlas)
        for file in sorted(os.listdir(folder)):
            if file.endswith(".svg"):
                with open(os.path.join(folder, file), encoding="utf-8") as handle:
                    problems += [f"{atlas}/{file}: {p}" for p in svgcheck.problems(handle.read())]
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    assets = sys.argv[1]
    problems = name_problems(assets) + face_problems(assets) + four_colour_problems(assets) + svg_problems(assets)
    for problem in problems:
        print("check_assets:", problem, file=sys.stderr)
    if problems:
        return 1
    print("check_assets: faces, names and SVG rules hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
