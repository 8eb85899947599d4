"""Contact sheets in docs/, rendered through SDL2_image's own SVG reader (the reader the game
uses), so they show exactly what the game can draw.

  docs/cards-contact-sheet.png   all 156 faces (bigcard rows, then standard, then
                                 fourcolour) and the backs
  docs/cards-in-play.png         every style as a column shows them (40-unit strips), as the
                                 waste fans them (30 units apart) and face-down stacks, at
                                 the pixel sizes of a 720- and a 1080-pixel-wide phone
  docs/table-pictures.png        table backgrounds, hint highlights, stock pictures and the
                                 settings and daily challenge pictures
  docs/promoted-games.png        the covers and icons of the promoted games (icons at 160 and
                                 64 pixels) and the sample ad feed's pictures
"""

import os
import shutil
import subprocess

from cards import SUIT_ORDER

HERE = os.path.dirname(os.path.abspath(__file__))
FELT = (31, 92, 60)
STYLES = ("bigcard", "standard", "fourcolour")
TINTS = [(137, 227, 92), (114, 127, 255), (255, 227, 2), (0, 213, 255)]


def build_tool(scratch):
    """Compiles sdl_compose.cpp into scratch and returns its path."""
    compiler = shutil.which("g++") or shutil.which("c++") or shutil.which("clang++")
    if not compiler:
        raise SystemExit("docs: no C++ compiler found")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "SDL2_image"], check=True, capture_output=True,
                           text=True).stdout.split()
    tool = os.path.join(scratch, "sdl_compose")
    subprocess.run([compiler, "-O2", "-std=c++20", os.path.join(HERE, "sdl_compose.cpp"), "-o", tool] + flags,
                   check=True)
    return tool


def compose(tool, lines, out, scratch):
    layout = os.path.join(scratch, os.path.basename(out) + ".layout")
    with open(layout, "w") as handle:
        handle.write("\n".join(lines) + "\n")
    result = subprocess.run([tool, layout, out], check=True, capture_output=True, text=True)
    print(f"docs: {os.path.relpath(out)}: {result.stdout.strip()}")


def sprite(assets, atlas, name):
    for ext in (".svg", ".png"):
        path = os.path.join(assets, "Sprites", atlas, name + ext)
        if os.path.exists(path):
            return path
    raise SystemExit(f"docs: no sprite {atlas}/{name}")


def contact_sheet(assets):
    w, h, gap = 110, 153, 8
    cols = 13
    lines = [f"canvas {cols * (w + gap) + gap} {(len(STYLES) * 4 + 1) * (h + gap) + gap} {FELT[0]} {FELT[1]} {FELT[2]}"]
    row = 0
    for style in STYLES:
        for suit in SUIT_ORDER:
            for n in range(1, 14):
                x, y = gap + (n - 1) * (w + gap), gap + row * (h + gap)
                lines.append(f"image {sprite(assets, 'GamePlay', f'{style}_{suit}{n}')} {x} {y} {w} {h}")
            row += 1
    for i in range(4):
        x, y = gap + i * (w + gap), gap + row * (h + gap)
        lines.append(f"image {sprite(assets, 'GamePlay', f'bg_cardback_{i}')} {x} {y} {w} {h}")
    for i, name in enumerate(("cardEffect", "cardEffect_empty")):
        # A highlight is HALO (6) units larger than a card on every side.
        k = w / 92
        x, y = gap + (5 + i) * (w + gap), gap + row * (h + gap)
        lines.append(f"image {sprite(assets, 'GamePlay', name)} {x - round(6 * k)} {y - round(6 * k)} "
                     f"{round(104 * k)} {round(140 * k)}")
        lines.append(f"image {sprite(assets, 'GamePlay', 'standard_heart9')} {x} {y} {w} {h}")
    for i, name in enumerate(("stock_reset", "stock_none")):
        x, y = gap + (8 + i) * (w + gap), gap + row * (h + gap)
        lines.append(f"image {sprite(assets, 'GamePlay', name)} {x} {y} {w} {h}")
    return lines


def in_play(assets):
    """A column of seven face-up cards on three face-down ones, and a fanned waste."""
    column = [("spade", 13), ("heart", 12), ("club", 11), ("diamond", 10), ("spade", 9), ("heart", 8), ("club", 7)]
    waste = [("diamond", 5), ("club", 1), ("heart", 10)]
    lines = []
    x0 = 16
    blocks = []
    for scale in (1.0, 1.5):
        for style in STYLES:
            blocks.append((scale, style))
    def block_width(s):
        return round((92 + 60) * s) + 32

    width = sum(block_width(s) for s, _ in blocks) + x0
    s = 1.5
    height = round(16 + 3 * 14 * s + 6 * 40 * s + 128 * s + 24 * s + 128 * s) + 16
    lines.append(f"canvas {width} {height} {FELT[0]} {FELT[1]} {FELT[2]}")
    x = x0
    for scale, style in blocks:
        w, h = round(92 * scale), round(128 * scale)
        y = 16
        for i in range(3):
            lines.append(f"image {sprite(assets, 'GamePlay', 'bg_cardback_0')} {x} {y} {w} {h}")
            y += round(14 * scale)
        for suit, n in column:
            lines.append(f"image {sprite(assets, 'GamePlay', f'{style}_{suit}{n}')} {x} {y} {w} {h}")
            y += round(40 * scale)
        y += h - round(40 * scale) + round(24 * scale)
        for i, (suit, n) in enumerate(waste):
            lines.append(f"image {sprite(assets, 'GamePlay', f'{style}_{suit}{n}')} {x + i * round(30 * scale)} {y} {w} {h}")
        x += block_width(scale)
    return lines


def table_pictures(assets):
    lines = []
    thumb_w, thumb_h = 180, 320
    gap = 12
    width = 8 * (thumb_w + gap) + gap
    lines.append(f"canvas {width} 1130 40 44 52")
    bg = sprite(assets, "GamePlay", "background_0")
    for i, (r, g, b) in enumerate(TINTS):
        lines.append(f"tint {bg} {gap + i * (thumb_w + gap)} {gap} {thumb_w} {thumb_h} {r} {g} {b}")
    for i, name in enumerate(("bg_4", "bg_5")):
        lines.append(f"image {sprite(assets, 'GamePlay', name)} {gap + (4 + i) * (thumb_w + gap)} {gap} {thumb_w} {thumb_h}")
    for i, name in enumerate(("bg_4_h", "bg_5_h")):
        lines.append(f"image {sprite(assets, 'GamePlay', name)} {gap + 6 * (thumb_w + gap)} {gap + i * 164} 372 152")
    y = thumb_h + 2 * gap
    lines.append(f"rect 0 {y} {width} 180 {FELT[0]} {FELT[1]} {FELT[2]}")
    x = gap
    for name, w, h in (("stock_reset", 110, 153), ("stock_none", 110, 153), ("stock_glow", 134, 177),
                       ("cardEffect", 124, 167), ("cardEffect_empty", 124, 167), ("btn_auto", 300, 84)):
        lines.append(f"image {sprite(assets, 'GamePlay', name)} {x} {y + 4} {w} {h}")
        x += w + gap
    y += 192
    lines.append(f"rect 0 {y} {width} {1130 - y} 236 239 243")
    x = gap
    for name, w, h in (("btn_on", 120, 68), ("btn_off", 120, 68)):
        lines.append(f"image {sprite(assets, 'Setting', name)} {x} {y + 12} {w} {h}")
        x += w + gap
    for colour in ("blue", "white"):
        for part in ("left", "middle", "right"):
            lines.append(f"image {sprite(assets, 'Setting', f'btn_{part}_{colour}')} {x} {y + 10} 180 72")
            x += 180
        x += gap
    y += 100
    x = gap
    daily = [("cup0", 160, 180), ("cup1", 160, 180), ("cup2", 160, 180), ("cup3", 160, 180), ("crown", 160, 120),
             ("ruby", 96, 96), ("bg_cup_red", 150, 190), ("bg_cup_grey", 150, 190), ("record_badge", 120, 120)]
    for name, w, h in daily:
        lines.append(f"image {sprite(assets, 'DailyChallenge', name)} {x} {y} {w} {h}")
        x += w + gap
    y += 200
    x = gap
    small = [("bg_month_green", 140, 46), ("bg_month_blue", 140, 46), ("day_cell", 64, 64), ("day_crown", 64, 48),
             ("day_crown_late", 64, 48), ("btn_month_prev", 64, 64), ("btn_month_next", 64, 64),
             ("progress_track", 400, 28)]
    for name, w, h in small:
        lines.append(f"image {sprite(assets, 'DailyChallenge', name)} {x} {y} {w} {h}")
        if name == "progress_track":
            lines.append(f"image {sprite(assets, 'DailyChallenge', 'progress_fill')} {x} {y + 40} 260 28")
        x += w + gap
    # Calendar cells tinted as the calendar does: playable, selected, still to come.
    y += 100
    cell = sprite(assets, "DailyChallenge", "day_cell")
    for i, (r, g, b) in enumerate(((255, 255, 255), (7, 202, 34), (73, 102, 70))):
        lines.append(f"tint {cell} {gap + i * 76} {y} 64 64 {r} {g} {b}")
    lines.append(f"image {cell} {gap + 3 * 76} {y} 64 64")
    lines.append(f"image {sprite(assets, 'DailyChallenge', 'day_crown')} {gap + 3 * 76} {y + 8} 64 48")
    return lines


def promoted_games(assets, ads_dir):
    """Each game's cover beside its icon at full size and at 64 pixels, on a dialog's light
    panel; below them the sample ad feed's main images, icons and ad-choices mark."""
    gap = 24
    width = gap + 640 + gap + 160 + gap + 64 + gap
    height = gap + 3 * (360 + gap) + 314 // 2 + gap + 128 + gap
    lines = [f"canvas {width} {height} 243 240 232"]
    for i, name in enumerate(("spider", "freecell", "pyramid")):
        y = gap + i * (360 + gap)
        lines.append(f"image {sprite(assets, 'Recommand', f'{name}_desc')} {gap} {y} 640 360")
        lines.append(f"image {sprite(assets, 'Recommand', f'{name}_icon')} {2 * gap + 640} {y} 160 160")
        lines.append(f"image {sprite(assets, 'Recommand', f'{name}_icon')} {3 * gap + 800} {y} 64 64")
    y = gap + 3 * (360 + gap)
    lines.append(f"rect 0 {y - gap // 2} {width} {height - y + gap // 2} 236 239 243")
    x = gap
    for name in ("tea_main", "bike_main"):
        lines.append(f"image {os.path.join(ads_dir, name + '.png')} {x} {y} 300 157")
        x += 300 + gap
    y += 157 + gap
    x = gap
    for name in ("tea_icon", "bike_icon", "book_icon"):
        lines.append(f"image {os.path.join(ads_dir, name + '.png')} {x} {y} 128 128")
        x += 128 + gap
    lines.append(f"image {os.path.join(ads_dir, 'adchoices.png')} {x} {y} 40 40")
    return lines


def render_all(assets, docs_dir, scratch, ads_dir):
    os.makedirs(docs_dir, exist_ok=True)
    tool = build_tool(scratch)
    compose(tool, contact_sheet(assets), os.path.join(docs_dir, "cards-contact-sheet.png"), scratch)
    compose(tool, in_play(assets), os.path.join(docs_dir, "cards-in-play.png"), scratch)
    compose(tool, table_pictures(assets), os.path.join(docs_dir, "table-pictures.png"), scratch)
    compose(tool, promoted_games(assets, ads_dir), os.path.join(docs_dir, "promoted-games.png"), scratch)
