"""Suit symbols and the rank font, as path data.

Shapes are lists of commands in their own unit space and become path data through an
affine map, so one definition serves every size, position and the upside-down copies:
  ("M", p) ("L", p) ("C", p1, p2, p3) ("A", rx, ry, large, sweep, p) ("Z",)
Suits live in a unit square centred on the origin (x and y from -0.5 to 0.5, y down), all
subpaths clockwise so that overlapping parts join under the nonzero rule.
Rank glyphs are centre lines in a box from (0, 0) to (1, 1) and are drawn as round-capped
strokes, which keeps the font geometric and equally heavy at every size.
"""

import math

from svg import num


class Affine:
    """x' = a x + c y + e, y' = b x + d y + f."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, e=0.0, f=0.0):
        self.a, self.b, self.c, self.d, self.e, self.f = a, b, c, d, e, f

    @staticmethod
    def place(cx, cy, sx, sy=None, turned=False):
        """Unit shape scaled by (sx, sy) about its origin, put at (cx, cy), optionally turned 180 degrees."""
        sy = sx if sy is None else sy
        k = -1.0 if turned else 1.0
        return Affine(k * sx, 0.0, 0.0, k * sy, cx, cy)

    @staticmethod
    def box(x, y, w, h):
        """The unit box (0..1, 0..1) onto the rectangle x, y, w, h."""
        return Affine(w, 0.0, 0.0, h, x, y)

    def then(self, other):
        """This map followed by other."""
        return Affine(other.a * self.a + other.c * self.b, other.b * self.a + other.d * self.b,
                      other.a * self.c + other.c * self.d, other.b * self.c + other.d * self.d,
                      other.a * self.e + other.c * self.f + other.e, other.b * self.e + other.d * self.f + other.f)

    def point(self, p):
        x, y = p
        return (self.a * x + self.c * y + self.e, self.b * x + self.d * y + self.f)

    def scales(self):
        return math.hypot(self.a, self.b), math.hypot(self.c, self.d)

    def mirrors(self):
        return self.a * self.d - self.b * self.c < 0


def path_d(commands, affine):
    out = []

    def pt(p):
        x, y = affine.point(p)
        return f"{num(x)} {num(y)}"

    sx, sy = affine.scales()
    for command in commands:
        kind = command[0]
        if kind in ("M", "L"):
            out.append(f"{kind}{pt(command[1])}")
        elif kind == "C":
            out.append(f"C{pt(command[1])} {pt(command[2])} {pt(command[3])}")
        elif kind == "A":
            _, rx, ry, large, sweep, p = command
            if affine.mirrors():
                sweep = 1 - sweep
            out.append(f"A{num(rx * sx)} {num(ry * sy)} 0 {large} {sweep} {pt(p)}")
        elif kind == "Z":
            out.append("Z")
    return " ".join(out)


def ellipse_cmds(cx, cy, rx, ry):
    """A closed clockwise ellipse."""
    return [("M", (cx - rx, cy)), ("A", rx, ry, 1, 1, (cx + rx, cy)), ("A", rx, ry, 1, 1, (cx - rx, cy)), ("Z",)]


# --- suits -----------------------------------------------------------------------------

HEART = [
    ("M", (0, 0.5)),
    ("C", (-0.13, 0.35), (-0.5, 0.1), (-0.5, -0.17)),
    ("C", (-0.5, -0.37), (-0.36, -0.49), (-0.245, -0.49)),
    ("C", (-0.11, -0.49), (-0.03, -0.41), (0, -0.29)),
    ("C", (0.03, -0.41), (0.11, -0.49), (0.245, -0.49)),
    ("C", (0.36, -0.49), (0.5, -0.37), (0.5, -0.17)),
    ("C", (0.5, 0.1), (0.13, 0.35), (0, 0.5)),
    ("Z",),
]

DIAMOND = [
    ("M", (0, -0.5)),
    ("C", (0.12, -0.3), (0.25, -0.15), (0.4, 0)),
    ("C", (0.25, 0.15), (0.12, 0.3), (0, 0.5)),
    ("C", (-0.12, 0.3), (-0.25, 0.15), (-0.4, 0)),
    ("C", (-0.25, -0.15), (-0.12, -0.3), (0, -0.5)),
    ("Z",),
]

SPADE = [
    ("M", (0, -0.5)),
    ("C", (0.12, -0.34), (0.5, -0.13), (0.5, 0.1)),
    ("C", (0.5, 0.27), (0.38, 0.36), (0.26, 0.36)),
    ("C", (0.17, 0.36), (0.09, 0.32), (0.045, 0.25)),
    ("C", (0.06, 0.37), (0.11, 0.45), (0.2, 0.5)),
    ("L", (-0.2, 0.5)),
    ("C", (-0.11, 0.45), (-0.06, 0.37), (-0.045, 0.25)),
    ("C", (-0.09, 0.32), (-0.17, 0.36), (-0.26, 0.36)),
    ("C", (-0.38, 0.36), (-0.5, 0.27), (-0.5, 0.1)),
    ("C", (-0.5, -0.13), (-0.12, -0.34), (0, -0.5)),
    ("Z",),
]

_CLUB_R = 0.225
CLUB = (
    ellipse_cmds(0, -0.275, _CLUB_R, _CLUB_R)
    + ellipse_cmds(-0.275, 0.065, _CLUB_R, _CLUB_R)
    + ellipse_cmds(0.275, 0.065, _CLUB_R, _CLUB_R)
    + [("M", (0, -0.12)), ("L", (0.14, 0.1)), ("L", (0, 0.16)), ("L", (-0.14, 0.1)), ("Z",)]
    + [("M", (0.045, 0.12)), ("C", (0.055, 0.3), (0.1, 0.43), (0.2, 0.5)), ("L", (-0.2, 0.5)),
       ("C", (-0.1, 0.43), (-0.055, 0.3), (-0.045, 0.12)), ("Z",)]
)

SUITS = {"heart": HEART, "diamond": DIAMOND, "spade": SPADE, "club": CLUB}
RED_SUITS = ("heart", "diamond")

# Width of each suit symbol relative to its height (for centring in a box).
SUIT_WIDTH = {"heart": 1.0, "diamond": 0.8, "spade": 1.0, "club": 0.995}


def suit_d(suit, cx, cy, size, turned=False, stretch=1.0):
    """A suit symbol of the given height centred at (cx, cy); stretch widens it."""
    return path_d(SUITS[suit], Affine.place(cx, cy, size * stretch, size, turned))


# --- rank font -------------------------------------------------------------------------
# Each glyph: (width relative to the cap height, centre-line commands in its unit box).

def _flip(commands):
    """A glyph turned by 180 degrees within its box (6 -> 9)."""
    out = []
    for command in commands:
        kind = command[0]
        if kind in ("M", "L"):
            out.append((kind, (1 - command[1][0], 1 - command[1][1])))
        elif kind == "C":
            out.append(("C",) + tuple((1 - x, 1 - y) for x, y in command[1:]))
        elif kind == "A":
            _, rx, ry, large, sweep, (x, y) = command
            out.append(("A", rx, ry, large, sweep, (1 - x, 1 - y)))
        else:
            out.append(command)
    return out


_SIX = [
    ("M", (0.88, 0.07)), ("C", (0.78, 0.02), (0.66, 0), (0.54, 0)),
    ("C", (0.2, 0), (0, 0.27), (0, 0.66)),
    ("M", (0, 0.66)), ("A", 0.5, 0.34, 1, 0, (1, 0.66)), ("A", 0.5, 0.34, 1, 0, (0, 0.66)),
]

GLYPHS = {
    "A": (0.8, [("M", (0, 1)), ("L", (0.5, 0)), ("L", (1, 1)), ("M", (0.18, 0.64)), ("L", (0.82, 0.64))]),
    "1": (0.36, [("M", (0, 0.22)), ("L", (0.78, 0)), ("L", (0.78, 1))]),
    "0": (0.6, ellipse_cmds(0.5, 0.5, 0.5, 0.5)),
    "2": (0.62, [("M", (0.02, 0.27)), ("C", (0.02, 0.1), (0.22, 0), (0.5, 0)),
                 ("C", (0.8, 0), (0.98, 0.12), (0.98, 0.3)),
                 ("C", (0.98, 0.5), (0.62, 0.64), (0.02, 1)), ("L", (1, 1))]),
    "3": (0.62, [("M", (0.06, 0)), ("L", (0.94, 0)), ("L", (0.44, 0.4)),
                 ("C", (0.82, 0.38), (1, 0.56), (1, 0.72)),
                 ("C", (1, 0.9), (0.8, 1), (0.5, 1)), ("C", (0.3, 1), (0.12, 0.95), (0, 0.84))]),
    "4": (0.66, [("M", (0.74, 1)), ("L", (0.74, 0)), ("L", (0, 0.7)), ("L", (1, 0.7))]),
    "5": (0.62, [("M", (0.92, 0)), ("L", (0.14, 0)), ("L", (0.07, 0.44)),
                 ("C", (0.2, 0.38), (0.34, 0.35), (0.5, 0.35)),
                 ("C", (0.82, 0.35), (1, 0.52), (1, 0.68)),
                 ("C", (1, 0.88), (0.78, 1), (0.5, 1)), ("C", (0.3, 1), (0.12, 0.95), (0, 0.84))]),
    "6": (0.62, _SIX),
    "7": (0.62, [("M", (0, 0)), ("L", (1, 0)), ("L", (0.34, 1))]),
    "8": (0.62, ellipse_cmds(0.5, 0.245, 0.41, 0.245) + ellipse_cmds(0.5, 0.735, 0.5, 0.265)),
    "9": (0.62, _flip(_SIX)),
    "J": (0.56, [("M", (0.38, 0)), ("L", (0.9, 0)), ("L", (0.9, 0.68)),
                 ("C", (0.9, 0.9), (0.72, 1), (0.46, 1)), ("C", (0.22, 1), (0.04, 0.9), (0, 0.7))]),
    "Q": (0.8, ellipse_cmds(0.5, 0.49, 0.5, 0.49) + [("M", (0.6, 0.7)), ("L", (0.98, 1.02))]),
    "K": (0.68, [("M", (0, 0)), ("L", (0, 1)), ("M", (0.96, 0)), ("L", (0.02, 0.62)),
                 ("M", (0.34, 0.4)), ("L", (1, 1))]),
}

RANK_TEXT = {1: "A", 11: "J", 12: "Q", 13: "K"}


def rank_text(number):
    return RANK_TEXT.get(number, str(number))


SQUEEZE = 0.86  # "10" is drawn narrower so that it fits the same corner as the other ranks
GAP = 0.16      # space between the two glyphs of "10", relative to the glyph height


def _layout(number, height, stroke):
    """(glyph commands, glyph width, advance) per glyph of a rank, and its outer width."""
    text = rank_text(number)
    inner = height - stroke
    squeeze = SQUEEZE if len(text) > 1 else 1.0
    glyphs = [(GLYPHS[ch][1], GLYPHS[ch][0] * inner * squeeze) for ch in text]
    gap = GAP * inner * squeeze
    width = sum(w for _, w in glyphs) + gap * (len(glyphs) - 1) + stroke
    return glyphs, gap, width


def rank_d(number, x, y, height, stroke, align="left", then=None):
    """Centre-line path data of a rank whose outer box starts at x (or is centred on x,
    for align="centre") and spans y .. y + height, for a stroke of the given width;
    `then` is an Affine applied afterwards (the turned corner index)."""
    glyphs, gap, width = _layout(number, height, stroke)
    cursor = (x if align == "left" else x - width / 2) + stroke / 2
    parts = []
    for commands, w in glyphs:
        box = Affine.box(cursor, y + stroke / 2, w, height - stroke)
        parts.append(path_d(commands, box if then is None else box.then(then)))
        cursor += w + gap
    return " ".join(parts)


def turn_about(cx, cy):
    """The half turn about (cx, cy)."""
    return Affine(-1.0, 0.0, 0.0, -1.0, 2 * cx, 2 * cy)
