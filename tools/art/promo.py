"""Pictures of our other games promoted inside Corvella ("Recommand" atlas): per game a
cover, <name>_desc (640 x 360, shown in a dialog above the game's localised texts), and a
square icon, <name>_icon (160 x 160, rounded, one motif that still reads at 64 pixels).

The covers are little scenes of each game's table on the felt of our own table colours,
dealt with the "bigcard" faces and the navy back. Cards are drawn in card units (92 x 128)
inside a scaled group, so they share their geometry with the game's sprites. Cards that
others cover show only what stays visible (their top strip, or a back's top edge), which
keeps each file small enough to rasterise quickly when the dialog opens.
"""

import math
import random

from backs import FRAME_INSET, PANEL_INSET, SCHEMES, _clip_all, diamonds, lattice, medallion
from cards import BIG_RANK, BODY, HEIGHT, PAPER, WIDTH, card_base, crest, rank_stroke, suit_colour
from shapes import rank_d, suit_d
from svg import Svg, ellipse_d, num
from table import _glow_rings

# The game's felt (a mid-grey texture, about 0.55 in the middle and 0.35 at the edges)
# multiplied by three of the table colours: green, blue and teal.
FELTS = {
    "green": ("#4B7D33", "#2A4A1C"),
    "blue": ("#3F468C", "#242852"),
    "teal": ("#00758C", "#004452"),
}

COVER_W, COVER_H, COVER_R = 640, 360, 18
ICON, ICON_R = 160, 34
NAVY = SCHEMES[0]


# --- the table -------------------------------------------------------------------------

def felt(svg, width, height, radius, tint, seed):
    """A rounded felt panel: a vignette from a lit centre, soft mottling (translucent
    blotches, the texture's broad noise) and a fine light edge like a table's rail."""
    centre, edge = FELTS[tint]
    svg.rect(0, 0, width, height, rx=radius, fill=svg.radial(0.5, 0.42, 0.62, [(0, centre), (0.55, centre), (1, edge)]))
    rng = random.Random(seed)
    light = svg.radial(0.5, 0.5, 0.5, [(0, "#FFFFFF", 0.06), (1, "#FFFFFF", 0)])
    dark = svg.radial(0.5, 0.5, 0.5, [(0, "#000000", 0.08), (1, "#000000", 0)])
    inset = radius + 10
    for i in range(10):
        r = rng.uniform(0.12, 0.3) * min(width, height)
        cx, cy = rng.uniform(inset, width - inset), rng.uniform(inset, height - inset)
        svg.circle(cx, cy, r, fill=light if i % 2 else dark)
    svg.rect(1.5, 1.5, width - 3, height - 3, rx=radius - 1.5, fill="none", stroke="#FFFFFF", stroke_opacity=0.1,
             stroke_width=1.5)


def finish(svg, width, height, radius):
    """A sheen over the upper part (the finish of the game's buttons and panels) and a dark
    hairline around the whole picture."""
    svg.rect(0, 0, width, height, rx=radius,
             fill=svg.linear(0, 0, 0, 1, [(0, "#FFFFFF", 0.1), (0.45, "#FFFFFF", 0), (1, "#000000", 0.08)]))
    svg.rect(0.5, 0.5, width - 1, height - 1, rx=radius - 0.5, fill="none", stroke="#000000", stroke_opacity=0.35,
             stroke_width=1)


def _strip_lattice(x0, y0, x1, y1):
    """A zigzag between y0 and y1: the diagonal lattice of a back seen through a strip as
    tall as half the zigzag's step."""
    rise = y1 - y0
    count = int((x1 - x0) / rise) + 1
    steps = " ".join(f"{num(rise)} {num(rise if i % 2 == 0 else -rise)}" for i in range(count))
    return f"M{num(x0)} {num(y0)} l{steps}"


class Cards:
    """Places cards of a given pixel width on an Svg (each inside a scaled group)."""

    def __init__(self, svg, width):
        self.svg = svg
        self.width = width
        self.k = width / WIDTH
        self.height = HEIGHT * self.k

    def open_card(self, x, y, turn=0.0):
        """Opens a group in card units for a card whose top-left corner is at (x, y)."""
        transform = f"translate({num(x)} {num(y)})"
        if turn:
            transform += f" rotate({num(turn)} {num(self.width / 2)} {num(self.height / 2)})"
        self.svg.open_group(transform=f"{transform} scale({num(self.k)})")

    def _body(self, shadow):
        """The card's body; its shadow only where no card lies over its bottom edge."""
        if shadow:
            card_base(self.svg)
        else:
            x, y, w, h, r = BODY
            self.svg.rect(x, y, w, h, rx=r, fill=PAPER, stroke="#9C968A", stroke_width=0.7)

    def face(self, x, y, suit, number, shown="whole", turn=0.0):
        """A bigcard face; shown is "whole", "top" (a column's strip: rank and the suit
        beside it) or "upper" (the strips of both fans: the suit under the rank too)."""
        svg = self.svg
        self.open_card(x, y, turn)
        self._body(shown == "whole")
        colour = suit_colour(suit)
        rx, ry, height, stroke = BIG_RANK
        rank_stroke(svg, number, colour, rx, ry, height, stroke)
        svg.path(suit_d(suit, 43.5, 16.25, 21.0), fill=colour)
        if shown != "top":
            svg.path(suit_d(suit, 15.5, 49.5, 17.0), fill=colour)
        if shown == "whole":
            if number <= 10:
                svg.path(suit_d(suit, 59.0, 91.0, 50.0), fill=colour)
            else:
                crest(svg, suit, number, 59.0, 86.0)
        svg.close_group()

    def back(self, x, y, visible=None, turn=0.0):
        """The navy back; with `visible` (card units from the top) only that strip gets
        its pattern, the rest is covered by the cards dealt over it."""
        svg = self.svg
        self.open_card(x, y, turn)
        self._body(visible is None)
        bx, by, bw, bh, _ = BODY
        px, py, pw, ph = bx + PANEL_INSET, by + PANEL_INSET, bw - 2 * PANEL_INSET, bh - 2 * PANEL_INSET
        svg.rect(px, py, pw, ph, rx=3.6, fill=NAVY["base"])
        fx, fy, fw, fh = px + FRAME_INSET, py + FRAME_INSET, pw - 2 * FRAME_INSET, ph - 2 * FRAME_INSET
        if visible is None:
            # Coarser than the sprite's lattice: at a cover's scale the fine one would shimmer.
            area = (fx, fy, fx + fw, fy + fh)
            svg.path(_clip_all(lattice(area, 13.0, 1.6), area), fill=NAVY["pattern"], fill_opacity=0.75)
            svg.path(_clip_all(diamonds(area, 13.0 * math.sqrt(2), 13.0 * math.sqrt(2), 0.3), area),
                     fill=NAVY["light"], fill_opacity=0.8)
            medallion(svg, NAVY, WIDTH / 2, py + ph / 2)
        elif visible > fy:
            # Only the strip shows: the lattice's crossing lines there are two zigzags.
            svg.path(_strip_lattice(fx, fy, fx + fw, visible), fill="none", stroke=NAVY["pattern"],
                     stroke_opacity=0.75, stroke_width=1.6)
        svg.rect(fx, fy, fw, fh, rx=1.6, fill="none", stroke=NAVY["light"], stroke_width=1.2)
        svg.close_group()

    def slot(self, x, y, ace=False):
        """An empty place on the table: a faint rounded outline (a foundation's with a faint A)."""
        svg = self.svg
        self.open_card(x, y)
        bx, by, bw, bh, r = BODY
        svg.rect(bx + 1.2, by + 1.2, bw - 2.4, bh - 2.4, rx=r, fill="#FFFFFF", fill_opacity=0.07, stroke="#FFFFFF",
                 stroke_opacity=0.38, stroke_width=3.2)
        if ace:
            svg.path(rank_d(1, WIDTH / 2, 44.0, 40.0, 5.0, align="centre"), fill="none", stroke="#FFFFFF",
                     stroke_opacity=0.3, stroke_width=5.0, stroke_linecap="round", stroke_linejoin="round")
        svg.close_group()

    def lift(self, x, y, w, h, turn=0.0):
        """The soft shadow of cards held above the table (layered translucent shapes)."""
        cx, cy = x + w / 2, y + h / 2
        self.svg.open_group(transform=f"rotate({num(turn)} {num(cx)} {num(cy)})")
        for grow, drop, opacity in ((9, 10, 0.06), (6, 8, 0.08), (3, 6, 0.1)):
            self.svg.rect(x - grow + 2, y - grow + drop, w + 2 * grow, h + 2 * grow, rx=4 + grow, fill="#000000",
                          fill_opacity=opacity)
        self.svg.close_group()

    def glow(self, x, y, w, h):
        """The game's hint highlight around a card or a run."""
        _glow_rings(self.svg, x, y, w, h, BODY[4] * self.k, 7.0)


# --- covers ----------------------------------------------------------------------------

def spider_cover():
    """Ten columns of spades: face-down cards under runs of face-up ones, a run being
    dragged onto the eight it continues, the stock's remaining deals, two completed suits."""
    svg = Svg(COVER_W, COVER_H)
    felt(svg, COVER_W, COVER_H, COVER_R, "green", 31)
    c = Cards(svg, 54)
    down, up = 6, 19
    pitch = 60
    x0, y0 = (COVER_W - (9 * pitch + c.width)) / 2, 22
    columns = [(3, [13, 12, 11, 10, 9, 8]), (4, [4]), (3, [9, 12, 11]), (2, [6, 5, 4, 3, 2, 1]), (3, [10]),
               (1, [9, 8]), (3, [13, 5]), (2, [2]), (3, [8, 7, 6, 5, 4]), (4, [11, 10])]
    ends = []
    for i, (hidden, ranks) in enumerate(columns):
        x, y = x0 + i * pitch, y0
        for _ in range(hidden):
            c.back(x, y, visible=down / c.k + 1)
            y += down
        for j, number in enumerate(ranks):
            c.face(x, y, "spade", number, "whole" if j == len(ranks) - 1 else "top")
            y += up
        ends.append((x, y - up))
    # A run 7-6-5 carried towards the eight it continues (the hint glows there).
    ex, ey = ends[0]
    c.glow(ex, ey, c.width, c.height)
    rx, ry, turn = ex + 92, ey + 28, -6.0
    c.lift(rx, ry, c.width, c.height + 2 * up, turn)
    for j, number in enumerate((7, 6, 5)):
        # Rotating about the run's own centre keeps the three cards together.
        svg.open_group(transform=f"rotate({num(turn)} {num(rx + c.width / 2)} {num(ry + c.height / 2 + up)})")
        c.face(rx, ry + j * up, "spade", number, "whole" if j == 2 else "top")
        svg.close_group()
    # Two completed suits bottom left, the stock's four deals bottom right.
    by = COVER_H - 22 - c.height
    for i in range(2):
        c.face(x0 + i * 14, by, "spade", 13)
    for i in range(4):
        c.back(COVER_W - x0 - c.width - (3 - i) * 10, by, visible=None if i == 3 else 10 / c.k + 8)
    finish(svg, COVER_W, COVER_H, COVER_R)
    return svg.text()


def freecell_cover():
    """The four free cells (two in use) and the four foundations above eight columns of
    face-up cards, one card glowing as a hint."""
    svg = Svg(COVER_W, COVER_H)
    felt(svg, COVER_W, COVER_H, COVER_R, "blue", 47)
    c = Cards(svg, 60)
    pitch, up = 72, 21
    x0 = (COVER_W - (7 * pitch + c.width) - 16) / 2
    top = 16

    def column_x(i):
        return x0 + i * pitch + (16 if i >= 4 else 0)

    cells = [("diamond", 13), None, ("club", 9), None]
    foundations = [("heart", 3), ("spade", 2), ("diamond", 1), None]
    for i, card in enumerate(cells):
        if card:
            c.face(column_x(i), top, *card)
        else:
            c.slot(column_x(i), top)
    for i, card in enumerate(foundations):
        if card:
            c.face(column_x(4 + i), top, *card)
        else:
            c.slot(column_x(4 + i), top, ace=True)
    columns = [
        [("spade", 5), ("heart", 11), ("club", 3), ("diamond", 8), ("spade", 7), ("heart", 6)],
        [("club", 12), ("diamond", 4), ("heart", 9), ("spade", 10), ("diamond", 9)],
        [("heart", 13), ("club", 7), ("spade", 12), ("diamond", 11), ("club", 10), ("heart", 10), ("spade", 9)],
        [("diamond", 6), ("spade", 3), ("club", 1), ("heart", 5), ("club", 4)],
        [("club", 11), ("spade", 13), ("diamond", 7), ("heart", 12), ("spade", 11), ("diamond", 10)],
        [("diamond", 2), ("club", 8), ("heart", 4), ("club", 13), ("diamond", 12), ("club", 6)],
        [("spade", 4), ("heart", 8), ("diamond", 3), ("spade", 6), ("club", 5), ("heart", 7), ("spade", 8)],
        [("club", 2), ("diamond", 5), ("spade", 1), ("heart", 2)],
    ]
    used = [card for card in cells + foundations if card] + [card for column in columns for card in column]
    assert len(set(used)) == len(used), "a card is dealt twice"
    y0 = top + c.height + 14
    for i, column in enumerate(columns):
        y = y0
        for j, (suit, number) in enumerate(column):
            last = j == len(column) - 1
            if i == 7 and last:
                c.glow(column_x(i), y, c.width, c.height)
            c.face(column_x(i), y, suit, number, "whole" if last else "top")
            y += up
    finish(svg, COVER_W, COVER_H, COVER_R)
    return svg.text()


def pyramid_cover():
    """Twenty-eight cards in seven overlapping rows, a pair that makes thirteen glowing on
    the open row, the stock and the waste in the two upper corners."""
    svg = Svg(COVER_W, COVER_H)
    felt(svg, COVER_W, COVER_H, COVER_R, "teal", 53)
    c = Cards(svg, 54)
    pitch, rise = 60, 36
    top = 22
    rows = [
        [("heart", 13)],
        [("spade", 9), ("diamond", 4)],
        [("club", 12), ("heart", 8), ("spade", 2)],
        [("diamond", 10), ("club", 5), ("heart", 1), ("spade", 11)],
        [("heart", 3), ("diamond", 12), ("spade", 6), ("club", 9), ("diamond", 7)],
        [("club", 1), ("spade", 13), ("heart", 10), ("diamond", 5), ("club", 11), ("heart", 4)],
        [("spade", 8), ("heart", 6), ("club", 3), ("diamond", 9), ("spade", 7), ("club", 10), ("heart", 12)],
    ]
    pair = {(6, 1), (6, 4)}  # the six and the seven: together thirteen
    for r, row in enumerate(rows):
        x = COVER_W / 2 - ((len(row) - 1) * pitch + c.width) / 2
        y = top + r * rise
        for i, (suit, number) in enumerate(row):
            if (r, i) in pair:
                c.glow(x + i * pitch, y, c.width, c.height)
            c.face(x + i * pitch, y, suit, number, "whole" if r == len(rows) - 1 else "upper")
    # The stock (a few cards left) top left, the waste with its open king top right.
    margin = 40
    for i in range(3):
        c.back(margin + i * 4, top + i * 3, visible=None if i == 2 else 12 / c.k)
    waste_x = COVER_W - margin - c.width - 32
    c.face(waste_x, top, "diamond", 2, "upper")
    c.face(waste_x + 16, top, "spade", 5, "upper")
    c.face(waste_x + 32, top, "club", 13)
    finish(svg, COVER_W, COVER_H, COVER_R)
    return svg.text()


# --- icons -----------------------------------------------------------------------------

def spider_mark(svg, cx, cy, size):
    """A spider whose body is a spade: a round head at the spade's point and four bent
    legs on each side, drawn as round-capped strokes."""
    legs = []
    head = (cx, cy - size * 0.44)
    for side in (-1, 1):
        for i, (knee, foot) in enumerate((((0.42, -0.78), (0.62, -1.0)), ((0.5, -0.5), (0.8, -0.48)),
                                          ((0.5, -0.16), (0.8, 0.06)), ((0.42, 0.12), (0.6, 0.52)))):
            start = (cx + side * size * 0.08, head[1] + size * (0.02 + 0.05 * i))
            kx, ky = cx + side * size * knee[0], cy + size * knee[1]
            fx, fy = cx + side * size * foot[0], cy + size * foot[1]
            legs.append(f"M{num(start[0])} {num(start[1])} L{num(kx)} {num(ky)} L{num(fx)} {num(fy)}")
    svg.path(" ".join(legs), fill="none", stroke="#1B1B1B", stroke_width=size * 0.09, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path(suit_d("spade", cx, cy + size * 0.06, size * 0.78), fill="#1B1B1B")
    svg.path(ellipse_d(head[0], head[1], size * 0.15, size * 0.14), fill="#1B1B1B")
    eyes = [ellipse_d(head[0] + side * size * 0.06, head[1] - size * 0.01, size * 0.028, size * 0.028)
            for side in (-1, 1)]
    svg.path(" ".join(eyes), fill="#C62828")
    # A highlight on the spade's shoulder.
    svg.path(ellipse_d(cx - size * 0.16, cy - size * 0.06, size * 0.07, size * 0.1), fill="#FFFFFF",
             fill_opacity=0.12)


def spider_icon():
    """Two cards fanned on green felt; the front one carries the spade spider on its thread."""
    svg = Svg(ICON, ICON)
    felt(svg, ICON, ICON, ICON_R, "green", 7)
    c = Cards(svg, 78)
    x, y = (ICON - c.width) / 2, (ICON - c.height) / 2 + 2
    c.back(x + 12, y - 4, turn=12.0)
    c.lift(x, y, c.width, c.height, -7.0)
    svg.open_group(transform=f"rotate(-7 {num(x + c.width / 2)} {num(y + c.height / 2)})")
    c.svg.rect(x + BODY[0] * c.k, y + BODY[1] * c.k, BODY[2] * c.k, BODY[3] * c.k, rx=BODY[4] * c.k, fill=PAPER,
               stroke="#9C968A", stroke_width=0.8)
    cx = x + c.width / 2
    svg.path(f"M{num(cx)} {num(y + 4)} V{num(y + 44)}", fill="none", stroke="#1B1B1B", stroke_opacity=0.55,
             stroke_width=1.4)
    spider_mark(svg, cx, y + c.height * 0.6, 50)
    svg.close_group()
    finish(svg, ICON, ICON, ICON_R)
    return svg.text()


def freecell_icon():
    """Four cells on blue felt, three of them free; a red ace settles into the fourth."""
    svg = Svg(ICON, ICON)
    felt(svg, ICON, ICON, ICON_R, "blue", 11)
    c = Cards(svg, 44)
    gap = 14
    x0 = (ICON - 2 * c.width - gap) / 2
    y0 = (ICON - 2 * c.height - gap) / 2
    spots = [(x0 + (i % 2) * (c.width + gap), y0 + (i // 2) * (c.height + gap)) for i in range(4)]
    for x, y in spots[1:]:
        c.slot(x, y)
    x, y = spots[0]
    c.slot(x, y)
    c.lift(x + 2, y - 2, c.width, c.height, -5.0)
    c.face(x + 2, y - 2, "heart", 1, turn=-5.0)
    finish(svg, ICON, ICON, ICON_R)
    return svg.text()


def pyramid_icon():
    """Six cards in three overlapping rows on teal felt; the king on top."""
    svg = Svg(ICON, ICON)
    felt(svg, ICON, ICON, ICON_R, "teal", 13)
    c = Cards(svg, 42)
    pitch, rise = 46, 28
    top = (ICON - (2 * rise + c.height)) / 2
    rows = [[("heart", 13)], [("spade", 1), ("diamond", 12)], [("club", 6), ("heart", 7), ("spade", 13)]]
    for r, row in enumerate(rows):
        x = ICON / 2 - ((len(row) - 1) * pitch + c.width) / 2
        for i, (suit, number) in enumerate(row):
            cx, cy = x + i * pitch, top + r * rise
            pip(c, cx, cy, suit, number, whole=r == 2)
    finish(svg, ICON, ICON, ICON_R)
    return svg.text()


def pip(c, x, y, suit, number, whole):
    """A card reduced to one large suit (ranks are too small to read in an icon): in the
    visible upper part of a covered card, in the middle of an open one; courts wear the
    bigcard crest."""
    svg = c.svg
    c.open_card(x, y)
    card_base(svg)
    colour = suit_colour(suit)
    cy = HEIGHT / 2 if whole else 32.0
    if number > 10:
        crest(svg, suit, number, WIDTH / 2, cy - 4)
    else:
        svg.path(suit_d(suit, WIDTH / 2, cy, 54.0 if whole else 40.0), fill=colour)
    svg.close_group()


def pictures():
    return [
        ("spider_desc", spider_cover()),
        ("spider_icon", spider_icon()),
        ("freecell_desc", freecell_cover()),
        ("freecell_icon", freecell_icon()),
        ("pyramid_desc", pyramid_cover()),
        ("pyramid_icon", pyramid_icon()),
    ]
