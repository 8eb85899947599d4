"""Card faces of the three styles, 92 x 128 layout units.

Each face shows its rank and suit inside the top 30 units, where a column shows only a
card's top strip, and inside the left 30 units, where the fanned waste shows only a
card's left strip. "standard" fits a classic corner index (rank over suit) in the
top-left 30 x 30; "bigcard" puts an oversized rank there and repeats the suit beside it
and under it, for phones; "fourcolour" is bigcard in a four-colour deck (clubs green,
diamonds blue), so no two suits share a colour at a glance.
tests/art/check_assets.py measures this on the output.
"""

import math

from shapes import Affine, RED_SUITS, path_d, rank_d, suit_d, turn_about
from svg import Svg, circle_points, ellipse_d, num, polygon_d, rounded_rect_d, star_points

WIDTH, HEIGHT = 92, 128
RED = "#C62828"
BLACK = "#1B1B1B"
PAPER = "#FBFAF7"
INK = "#1B1B1B"
GOLD = "#E2AA32"
GOLD_DARK = "#A8771A"
SKIN = "#F6DCC2"
SKIN_SHADE = "#E7BE9A"
NAVY = "#23386B"
NAVY_DARK = "#17254A"
RED_DARK = "#8E1C1C"
WHITE = "#FFFFFF"

SUIT_ORDER = ("heart", "diamond", "spade", "club")

# The card body: a rounded rectangle inset so that the fake shadow fits under it.
BODY = (0.5, 0.4, 91.0, 126.0, 6.4)


# The four-colour deck's inks: deep enough to read as strongly as the red and the black on
# the warm paper, and far apart in hue from both (and from each other for red-green
# colour blindness, by lightness as well as hue).
CLUB_GREEN = "#1E7A34"
DIAMOND_BLUE = "#1655C0"
FOUR_COLOURS = {"heart": RED, "diamond": DIAMOND_BLUE, "spade": BLACK, "club": CLUB_GREEN}


def suit_colour(suit):
    return RED if suit in RED_SUITS else BLACK


def four_colour(suit):
    return FOUR_COLOURS[suit]


def card_base(svg):
    """Shadow, body and hairline border shared by faces and backs.

    The shadow is drawn only where it shows, below the bottom edge: SDL's reader pays for
    every row a shape spans, and cards are rasterised in bulk at start-up."""
    x, y, w, h, r = BODY
    bottom = y + h
    for drop, grow, opacity in ((1.5, 0.4, 0.06), (0.8, 0.15, 0.10)):
        left, right = x - grow, x + w + grow
        rr = r + grow
        top = bottom - rr - 2.0
        low = bottom + drop
        svg.path(f"M{num(left)} {num(top)} V{num(low - rr)} A{num(rr)} {num(rr)} 0 0 0 {num(left + rr)} {num(low)} "
                 f"H{num(right - rr)} A{num(rr)} {num(rr)} 0 0 0 {num(right)} {num(low - rr)} V{num(top)} Z",
                 fill="#000000", fill_opacity=opacity)
    svg.rect(x, y, w, h, rx=r, fill=PAPER, stroke="#9C968A", stroke_width=0.7)


def _turn_group():
    return f"rotate(180 {WIDTH / 2:g} {HEIGHT / 2:g})"


def rank_stroke(svg, number, colour, x, y, height, stroke, align="left", turned=False, element_id=None):
    d = rank_d(number, x, y, height, stroke, align, turn_about(WIDTH / 2, HEIGHT / 2) if turned else None)
    svg.path(d, id=element_id, fill="none", stroke=colour, stroke_width=stroke, stroke_linecap="round",
             stroke_linejoin="round")


# --- bigcard ---------------------------------------------------------------------------

# The index elements carry ids ("index-...") so that tests can find and measure them; the
# SVG reader ignores ids.
BIG_RANK = (4.6, 4.0, 24.5, 4.0)  # x, y, cap height, stroke


def bigcard(suit, number, colour_of=suit_colour):
    svg = Svg(WIDTH, HEIGHT)
    card_base(svg)
    colour = colour_of(suit)
    x, y, height, stroke = BIG_RANK
    rank_stroke(svg, number, colour, x, y, height, stroke, element_id="index-rank")
    # The suit beside the rank is read in a column's top strip, the one under it in the
    # waste fan's left strip; that one starts below 40 units so that a column's strip
    # shows the rank and one suit only.
    svg.path(suit_d(suit, 43.5, 16.25, 21.0), id="index-suit-top", fill=colour)
    svg.path(suit_d(suit, 15.5, 49.5, 17.0), id="index-suit-left", fill=colour)
    if number <= 10:
        svg.path(suit_d(suit, 59.0, 91.0, 50.0), fill=colour)
    else:
        crest(svg, suit, number, 59.0, 86.0, colour)
    return svg.text()


def fourcolour(suit, number):
    return bigcard(suit, number, four_colour)


def shield_cmds():
    return [("M", (-0.5, -0.5)), ("L", (0.5, -0.5)), ("L", (0.5, 0.06)),
            ("C", (0.5, 0.36), (0.26, 0.54), (0, 0.64)), ("C", (-0.26, 0.54), (-0.5, 0.36), (-0.5, 0.06)),
            ("Z",)]


def crest(svg, suit, number, cx, cy, colour=None):
    """The bigcard court emblem: a shield in the suit's colour bearing the suit under the
    court's headgear (crown, coronet or cap), centred on cx; the shield's centre is a
    little below cy."""
    colour = colour or suit_colour(suit)
    size = 38.0
    middle = cy + size * 0.12
    svg.path(path_d(shield_cmds(), Affine.place(cx, middle, size)), fill=colour, stroke=GOLD_DARK,
             stroke_width=1.4, stroke_linejoin="round")
    svg.path(path_d(shield_cmds(), Affine.place(cx, middle + 0.4, size * 0.82)), fill="none", stroke=GOLD,
             stroke_width=1.1, stroke_linejoin="round")
    svg.path(suit_d(suit, cx, middle + 1.0, size * 0.46), fill=PAPER)
    base = middle - size * 0.5 - 0.6
    if number == 13:
        crown(svg, cx, base, 36.0, 17.0)
    elif number == 12:
        coronet(svg, cx, base, 32.0, 17.0)
    else:
        cap(svg, cx, base, 30.0, 15.0)


def _gem_dots(centres, radius):
    return " ".join(ellipse_d(x, y, radius, radius) for x, y in centres)


def crown(svg, cx, base, width, height):
    """A king's crown: five points over a band, pearls on the points, jewels on the band."""
    left, right = cx - width / 2, cx + width / 2
    band = height * 0.3
    step = width / 4
    pts = [(left, base), (left, base - band - height * 0.45)]
    tips = []
    for i in range(5):
        tx = left + step * i
        tall = height if i % 2 == 0 else height * 0.78
        if i > 0:
            pts.append((tx - step / 2, base - band - height * 0.12))
        pts.append((tx, base - tall))
        tips.append((tx, base - tall))
    pts += [(right, base - band - height * 0.45), (right, base)]
    svg.path(polygon_d(pts), fill=GOLD, stroke=GOLD_DARK, stroke_width=0.8, stroke_linejoin="round")
    svg.path(rounded_rect_d(left, base - band, width, band, band * 0.2), fill=GOLD_DARK, fill_opacity=0.45)
    svg.path(_gem_dots(tips, height * 0.085), fill=PAPER, stroke=GOLD_DARK, stroke_width=0.5)
    svg.path(_gem_dots([(cx - step, base - band / 2), (cx + step, base - band / 2)], band * 0.3), fill=RED)
    svg.path(_gem_dots([(cx, base - band / 2)], band * 0.34), fill="#2B4A94")


def coronet(svg, cx, base, width, height):
    """A queen's coronet: a band with five pearl-tipped scallops, the middle one highest."""
    left = cx - width / 2
    band = height * 0.32
    seg = width / 5
    top = base - band
    d = [f"M{num(left)} {num(base)} V{num(top)}"]
    peaks = []
    for i in range(5):
        rise = height * (1.0 if i == 2 else 0.72 if i in (1, 3) else 0.5)
        x0, x1 = left + seg * i, left + seg * (i + 1)
        mid = (x0 + x1) / 2
        lift = top - rise * 0.9
        d.append(f"C{num(x0 + seg * 0.05)} {num(lift)} {num(x1 - seg * 0.05)} {num(lift)} {num(x1)} {num(top)}")
        peaks.append((mid, top - rise * 0.68))
    d.append(f"V{num(base)} Z")
    svg.path(" ".join(d), fill=GOLD, stroke=GOLD_DARK, stroke_width=0.8, stroke_linejoin="round")
    svg.path(rounded_rect_d(left, top, width, band, band * 0.3), fill=GOLD_DARK, fill_opacity=0.45)
    svg.path(_gem_dots(peaks, height * 0.075), fill=PAPER, stroke=GOLD_DARK, stroke_width=0.4)
    svg.path(suit_d("heart", cx, top - height * 0.26, height * 0.3), fill=RED)
    svg.path(_gem_dots([(cx - seg * 1.5, base - band / 2), (cx + seg * 1.5, base - band / 2)], band * 0.28),
             fill="#2B4A94")


# The jack's cap in units of its width (x, from its centre) and height (y, up from the brim).
CAP_FEATHER = [("M", (0.1, -0.55)), ("C", (0.3, -1.55), (0.55, -1.75), (0.78, -1.75)),
               ("C", (0.6, -1.2), (0.45, -0.7), (0.34, -0.3)), ("Z",)]
CAP_CROWN = [("M", (-0.42, -0.25)), ("C", (-0.48, -1.15), (0.48, -1.15), (0.42, -0.25)), ("Z",)]


def cap(svg, cx, base, width, height, feather=RED_DARK):
    """A jack's cap: a soft crown on a brim, a feather swept back over it."""
    place = Affine(width, 0.0, 0.0, height, cx, base)
    svg.path(path_d(CAP_FEATHER, place), fill=feather, stroke=GOLD_DARK, stroke_width=0.5, stroke_linejoin="round")
    svg.path(path_d(CAP_CROWN, place), fill=GOLD, stroke=GOLD_DARK, stroke_width=0.8, stroke_linejoin="round")
    svg.path(rounded_rect_d(cx - width / 2, base - height * 0.34, width, height * 0.34, height * 0.17), fill=GOLD_DARK)
    svg.path(_gem_dots([(cx, base - height * 0.17)], height * 0.12), fill=RED)


# --- standard --------------------------------------------------------------------------

INDEX_X = 10.5
PIP = 16.0
COLS = (29.5, 46.0, 62.5)
ROW_TOP, ROW_BOTTOM = 23.0, 105.0


def _rows4():
    step = (ROW_BOTTOM - ROW_TOP) / 3
    return [ROW_TOP + step * i for i in range(4)]


def pip_layout(number):
    """Pip centres for 2..10 in the traditional arrangement."""
    L, C, R = COLS
    mid = HEIGHT / 2
    r4 = _rows4()
    upper = (ROW_TOP + mid) / 2
    lower = (mid + ROW_BOTTOM) / 2
    layouts = {
        2: [(C, ROW_TOP), (C, ROW_BOTTOM)],
        3: [(C, ROW_TOP), (C, mid), (C, ROW_BOTTOM)],
        4: [(L, ROW_TOP), (R, ROW_TOP), (L, ROW_BOTTOM), (R, ROW_BOTTOM)],
        5: [(L, ROW_TOP), (R, ROW_TOP), (C, mid), (L, ROW_BOTTOM), (R, ROW_BOTTOM)],
        6: [(L, ROW_TOP), (R, ROW_TOP), (L, mid), (R, mid), (L, ROW_BOTTOM), (R, ROW_BOTTOM)],
        7: [(L, ROW_TOP), (R, ROW_TOP), (C, upper), (L, mid), (R, mid), (L, ROW_BOTTOM), (R, ROW_BOTTOM)],
        8: [(L, ROW_TOP), (R, ROW_TOP), (C, upper), (L, mid), (R, mid), (C, lower), (L, ROW_BOTTOM),
            (R, ROW_BOTTOM)],
        9: [(x, y) for y in r4 for x in (L, R)] + [(C, mid)],
        10: [(x, y) for y in r4 for x in (L, R)] + [(C, (r4[0] + r4[1]) / 2), (C, (r4[2] + r4[3]) / 2)],
    }
    return layouts[number]


STANDARD_RANK = (2.4, 17.4, 2.5)  # y, cap height, stroke; centred on INDEX_X
STANDARD_SUIT = (25.3, 8.4)  # centre y, height


def corner_indices(svg, suit, number, extra_symbols=()):
    """Both corner indices (the second turned about the centre); extra_symbols are more
    suit paths of the same colour, drawn in one shape with the turned index's suit."""
    colour = suit_colour(suit)
    y, height, stroke = STANDARD_RANK
    suit_y, suit_size = STANDARD_SUIT
    rank_stroke(svg, number, colour, INDEX_X, y, height, stroke, "centre", element_id="index-rank")
    rank_stroke(svg, number, colour, INDEX_X, y, height, stroke, "centre", turned=True)
    svg.path(suit_d(suit, INDEX_X, suit_y, suit_size), id="index-suit", fill=colour)
    turned = suit_d(suit, WIDTH - INDEX_X, HEIGHT - suit_y, suit_size, turned=True)
    svg.path(" ".join([turned] + list(extra_symbols)), fill=colour)


def standard(suit, number):
    svg = Svg(WIDTH, HEIGHT)
    card_base(svg)
    if number == 1 and suit != "spade":
        corner_indices(svg, suit, number, [suit_d(suit, WIDTH / 2, HEIGHT / 2, 36.0)])
    elif 2 <= number <= 10:
        pips = [suit_d(suit, x, y, PIP, turned=y > HEIGHT / 2 + 0.5) for x, y in pip_layout(number)]
        corner_indices(svg, suit, number, pips)
    else:
        corner_indices(svg, suit, number)
        if number == 1:
            ace_of_spades(svg)
        else:
            court(svg, suit, number)
    return svg.text()


def ace_of_spades(svg):
    cx, cy = WIDTH / 2, 63.0
    # A beaded ring with four-point stars behind the spade; one shape per colour.
    ring = [ellipse_d(cx, cy, 33.5, 33.5), ellipse_d(cx, cy, 32.9, 32.9)]
    beads = [ellipse_d(x, y, 0.75, 0.75) for x, y in circle_points(cx, cy, 36.4, 40)]
    stars = [polygon_d(star_points(x, y, 2.8, 1.0, 4, phase=math.pi / 8 + i * math.pi / 4))
             for i, (x, y) in enumerate(circle_points(cx, cy, 33.2, 8, phase=math.pi / 8))]
    svg.path(" ".join(ring), fill=BLACK, fill_rule="evenodd")
    svg.path(" ".join(beads + stars), fill=BLACK)
    svg.path(suit_d("spade", cx, cy, 52.0), fill=BLACK)
    # An engraved line inside the spade, a small spade in a field, two scrolls.
    svg.path(suit_d("spade", cx, cy - 1.2, 42.0), fill="none", stroke=PAPER, stroke_width=0.9)
    svg.path(suit_d("spade", cx, cy - 2.0, 15.0), fill=PAPER)
    svg.path(suit_d("spade", cx, cy - 2.0, 10.0), fill=BLACK)
    scrolls = []
    for side in (-1, 1):
        scrolls.append(f"M{num(cx + side * 3.5)} {num(cy + 9)} C{num(cx + side * 9)} {num(cy + 12)} "
                       f"{num(cx + side * 14)} {num(cy + 8)} {num(cx + side * 13)} {num(cy + 2)}")
    svg.path(" ".join(scrolls), fill="none", stroke=PAPER, stroke_width=0.9, stroke_linecap="round")
    svg.path(_gem_dots([(cx - 13, cy + 1.2), (cx + 13, cy + 1.2)], 1.1), fill=PAPER)


# --- court figures (standard) ----------------------------------------------------------

FRAME = (19.0, 11.0, 54.0, 106.0)
GREEN = "#2E6B47"
BLUE = "#2B4A94"


def palette(suit):
    """Robe and trim colours: red robes for red suits, navy for black ones."""
    robe, dark = (RED, RED_DARK) if suit in RED_SUITS else (NAVY, NAVY_DARK)
    accent = {"heart": BLUE, "diamond": GREEN, "spade": RED, "club": GREEN}[suit]
    return {"robe": robe, "robe_dark": dark, "accent": accent}


def court(svg, suit, number):
    x, y, w, h = FRAME
    colour = suit_colour(suit)
    svg.rect(x, y, w, h, rx=2.5, fill="#F5EEDF")
    for half in (0, 1):
        transform = f"translate({num(x)} {num(y)})"
        if half:
            transform = f"{_turn_group()} {transform}"
        svg.open_group(transform=transform)
        figure(svg, suit, number)
        svg.close_group()
    svg.path(f"M{num(x)} {num(HEIGHT / 2)} H{num(x + w)}", fill="none", stroke=colour, stroke_width=0.6)
    svg.rect(x, y, w, h, rx=2.5, fill="none", stroke=colour, stroke_width=0.8)


OUTLINE = {"stroke": INK, "stroke_width": 0.45, "stroke_linejoin": "round"}
HAIR = {13: "#E9E2D2", 12: "#6B4226", 11: "#8A5A2B"}


def figure(svg, suit, number):
    """The upper half of a court card in frame coordinates (54 wide, 53 high, the cut at
    y = 53); the lower half is the same drawing turned about the card's centre."""
    p = palette(suit)
    cx = 27.0
    # What the figure holds, behind the shoulders.
    if number == 13:
        sword(svg, 9.0, 12.0, 47.0)
    elif number == 11:
        halberd(svg, 46.0, 3.0)
    if number == 12:
        # Long hair falls behind the shoulders.
        svg.path("M18.6 22 C17.2 12 20.5 7.5 27 7.5 C33.5 7.5 36.8 12 35.4 22 C35.8 27 37.5 31 40 33.5 "
                 "C34 34 31 31 30 28 H24 C23 31 20 34 14 33.5 C16.5 31 18.2 27 18.6 22 Z",
                 fill=HAIR[12], **OUTLINE)
    # Robe, sleeves folded across the waist, the middle panel.
    svg.path("M4.5 53 V42.5 C4.5 36 10.5 32 18.5 31 H35.5 C43.5 32 49.5 36 49.5 42.5 V53 Z", fill=p["robe"], **OUTLINE)
    svg.path("M4.5 45.5 C11 43.2 17.5 43.6 24 46.3 V53 H4.5 Z M49.5 45.5 C43 43.2 36.5 43.6 30 46.3 V53 H49.5 Z",
             fill=p["accent"], **OUTLINE)
    svg.path("M4.5 45.5 C11 43.2 17.5 43.6 24 46.3 M49.5 45.5 C43 43.2 36.5 43.6 30 46.3 "
             "M4.8 50.5 C11 48.6 17.5 49 24 51.2 M49.2 50.5 C43 48.6 36.5 49 30 51.2",
             fill="none", stroke=GOLD, stroke_width=0.8)
    svg.path("M22 31 H32 L30.6 53 H23.4 Z", fill=GOLD, **OUTLINE)
    svg.path(" ".join(suit_d(suit, cx, yy, 2.6) for yy in (36.5, 41.5, 46.5, 51.0)), fill=p["robe"])
    # Collar.
    if number == 13:
        svg.path("M10.5 33 C17 37.5 37 37.5 43.5 33 C40 30.6 36 30 27 30 C18 30 14 30.6 10.5 33 Z", fill=WHITE, **OUTLINE)
        svg.path(" ".join(f"M{num(ex)} 32.4 l0.75 2 l-1.5 0 Z" for ex in (15.0, 20.8, 27.0, 33.2, 39.0)), fill=INK)
    elif number == 12:
        svg.path("M14.5 31.5 C19 38.8 35 38.8 39.5 31.5", fill="none", stroke=GOLD_DARK, stroke_width=1.5,
                 stroke_linecap="round")
        pearls = []
        for i in range(9):
            t = i / 8
            pearls.append((16.0 + 22 * t, 32.5 + 4.4 * math.sin(math.pi * t)))
        svg.path(_gem_dots(pearls, 0.9), fill=WHITE, stroke=INK, stroke_width=0.25)
    else:
        svg.path("M17 30.8 L27 38.5 L37 30.8 Z", fill=WHITE, **OUTLINE)
        svg.path("M23.2 31 L27 35.8 L30.8 31", fill="none", stroke=p["accent"], stroke_width=1.0)
    # Neck, head, face.
    svg.path("M24.2 25.5 H29.8 V31.5 H24.2 Z", fill=SKIN_SHADE, **OUTLINE)
    svg.path(ellipse_d(cx, 19.5, 6.3, 8.0), fill=SKIN, **OUTLINE)
    face(svg, cx, 19.5, number)
    if number == 13:
        svg.path("M20.9 21 C20.5 30 24 33.5 27 34 C30 33.5 33.5 30 33.1 21 C31.5 24.5 29 25 27 25 "
                 "C25 25 22.5 24.5 20.9 21 Z", fill=HAIR[13], **OUTLINE)
        svg.path("M23.4 23.7 C25 22.5 26.3 22.8 27 23.7 C27.7 22.8 29 22.5 30.6 23.7", fill="none",
                 stroke=INK, stroke_width=0.6, stroke_linecap="round")
        svg.path("M20.8 19.5 C19.8 15.5 20.2 13 21.8 12 L23 13 C21.8 14.5 21.6 16.5 21.6 19.5 Z "
                 "M33.2 19.5 C34.2 15.5 33.8 13 32.2 12 L31 13 C32.2 14.5 32.4 16.5 32.4 19.5 Z",
                 fill=HAIR[13], **OUTLINE)
        crown(svg, cx, 12.6, 15.5, 9.5)
    elif number == 12:
        svg.path("M20.5 15.8 C21.6 11 24 9.6 27 9.6 C30 9.6 32.4 11 33.5 15.8 C31.2 13.2 29.4 12.8 27 13.8 "
                 "C24.6 12.8 22.8 13.2 20.5 15.8 Z", fill=HAIR[12], **OUTLINE)
        coronet(svg, cx, 11.6, 14.0, 8.0)
    else:
        svg.path("M21 15.5 C20 21.5 20.4 25.5 21.6 27.5 C19.8 26.8 18.5 24 18.8 19 C19.1 14.5 20.8 12.3 22.5 11.6 Z "
                 "M33 15.5 C34 21.5 33.6 25.5 32.4 27.5 C34.2 26.8 35.5 24 35.2 19 C34.9 14.5 33.2 12.3 31.5 11.6 Z",
                 fill=HAIR[11], **OUTLINE)
        cap(svg, cx, 13.4, 16.5, 6.6, feather=p["accent"])
    # Hands in front, holding the item.
    if number == 13:
        svg.path(ellipse_d(9.0, 46.0, 2.6, 2.4), fill=SKIN, **OUTLINE)
    elif number == 12:
        flower(svg, 11.5, 38.0)
        svg.path(ellipse_d(12.0, 45.6, 2.6, 2.4), fill=SKIN, **OUTLINE)
    else:
        svg.path(ellipse_d(46.0, 46.0, 2.6, 2.4), fill=SKIN, **OUTLINE)
    # The suit in the frame's corner.
    svg.path(suit_d(suit, 5.5, 6.5, 6.6), fill=suit_colour(suit))


def face(svg, cx, cy, number):
    eyes = [ellipse_d(cx + side * 2.5, cy - 0.6, 0.72, 0.55) for side in (-1, 1)]
    svg.path(" ".join(eyes), fill=INK)
    lines = [f"M{num(cx + side * 2.5 - 1.3)} {num(cy - 2.4)} Q{num(cx + side * 2.5)} {num(cy - 3.2)} "
             f"{num(cx + side * 2.5 + 1.3)} {num(cy - 2.4)}" for side in (-1, 1)]
    lines.append(f"M{num(cx - 0.2)} {num(cy - 0.4)} L{num(cx - 0.8)} {num(cy + 2.6)} L{num(cx + 0.4)} {num(cy + 2.8)}")
    svg.path(" ".join(lines), fill="none", stroke="#8C5F45", stroke_width=0.42, stroke_linecap="round",
             stroke_linejoin="round")
    if number != 13:
        mouth = RED if number == 12 else "#A0524A"
        svg.path(f"M{num(cx - 1.6)} {num(cy + 4.4)} Q{num(cx)} {num(cy + 5.5)} {num(cx + 1.6)} {num(cy + 4.4)}",
                 fill="none", stroke=mouth, stroke_width=0.7, stroke_linecap="round")


def sword(svg, x, top, bottom):
    """An upright sword whose grip ends at bottom; the blade points up to top."""
    guard = bottom - 7.0
    svg.path(f"M{num(x - 1.2)} {num(guard)} V{num(top + 3)} L{num(x)} {num(top)} L{num(x + 1.2)} {num(top + 3)} "
             f"V{num(guard)} Z", fill="#DCE1E6", stroke=INK, stroke_width=0.4)
    svg.path(f"M{num(x)} {num(top + 3)} V{num(guard - 1)}", fill="none", stroke="#9AA3AD", stroke_width=0.4)
    svg.path(f"M{num(x - 0.9)} {num(guard)} H{num(x + 0.9)} V{num(bottom)} H{num(x - 0.9)} Z", fill="#6B4226")
    svg.path(rounded_rect_d(x - 4.5, guard - 0.9, 9.0, 1.8, 0.9), fill=GOLD, stroke=GOLD_DARK, stroke_width=0.4)


def halberd(svg, x, top):
    svg.path(f"M{num(x - 0.7)} {num(top + 2)} H{num(x + 0.7)} V{num(top + 48)} H{num(x - 0.7)} Z", fill="#8A5A2B",
             stroke=INK, stroke_width=0.3)
    blade = (f"M{num(x + 0.7)} {num(top + 5)} C{num(x + 4.5)} {num(top + 5)} {num(x + 6.5)} {num(top + 8)} {num(x + 6.5)} {num(top + 12)} "
             f"C{num(x + 4)} {num(top + 10.5)} {num(x + 2)} {num(top + 11)} {num(x + 0.7)} {num(top + 12)} Z "
             f"M{num(x - 0.7)} {num(top + 7)} L{num(x - 4)} {num(top + 9)} L{num(x - 0.7)} {num(top + 10)} Z "
             f"M{num(x - 1.2)} {num(top + 2.5)} L{num(x)} {num(top - 1.5)} L{num(x + 1.2)} {num(top + 2.5)} Z")
    svg.path(blade, fill="#DCE1E6", **OUTLINE)


def flower(svg, x, y):
    svg.path(f"M{num(x + 0.5)} {num(y + 3)} C{num(x + 1)} {num(y + 5)} {num(x + 1)} {num(y + 7)} {num(x + 0.5)} {num(y + 8)}",
             fill="none", stroke="#3E7D3A", stroke_width=0.9)
    svg.path(f"M{num(x + 0.8)} {num(y + 5.5)} c1.6 -1.4 3 -1.2 3.6 -0.6 c-1 1.2 -2.4 1.4 -3.6 0.6 Z", fill="#3E7D3A")
    svg.path(_gem_dots(circle_points(x, y, 2.1, 5, phase=-math.pi / 2), 1.7), fill="#D9455A", stroke=INK,
             stroke_width=0.3)
    svg.path(ellipse_d(x, y, 1.3, 1.3), fill=GOLD)


# --- all faces -------------------------------------------------------------------------

def faces():
    """(sprite name, svg text) for every style, suit and number."""
    out = []
    for style, draw in (("bigcard", bigcard), ("standard", standard), ("fourcolour", fourcolour)):
        for suit in SUIT_ORDER:
            for number in range(1, 14):
                out.append((f"{style}_{suit}{number}", draw(suit, number)))
    return out
