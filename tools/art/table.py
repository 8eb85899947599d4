"""Table pictures drawn as SVG: hint highlights, the stock-reset button, its glow, the
Vegas marker (no pass left), the auto-complete button and a lifted card's shadow."""

import math

from cards import BODY, HEIGHT, WIDTH
from svg import Svg, num, polygon_d, rounded_rect_d

GLOW = "#FFD45C"
HALO = 6.0  # how far a hint highlight reaches beyond the card, in layout units
SHADOW = 12.0  # how far a lifted card's shadow reaches beyond the card


def _glow_rings(svg, x, y, w, h, r, reach, open_top=False):
    """Layered translucent outlines fading outwards from a rounded rectangle: a glow
    without filters. With open_top the top edge is left out (a U), so that highlights of a
    run of overlapping cards join into one outline."""
    rings = [(-0.7, 1.4, 1.0), (0.7, 1.8, 0.9), (reach * 0.37, 2.2, 0.55), (reach * 0.63, 2.2, 0.3),
             (reach * 0.87, 1.8, 0.14)]
    for distance, width, opacity in rings:
        rx, ry = x - distance, y - distance
        rw, rh = w + 2 * distance, h + 2 * distance
        rr = max(0.5, r + distance)
        if open_top:
            d = (f"M{num(rx)} {num(y)} V{num(ry + rh - rr)} A{num(rr)} {num(rr)} 0 0 0 {num(rx + rr)} {num(ry + rh)} "
                 f"H{num(rx + rw - rr)} A{num(rr)} {num(rr)} 0 0 0 {num(rx + rw)} {num(ry + rh - rr)} V{num(y)}")
        else:
            d = rounded_rect_d(rx, ry, rw, rh, rr)
        svg.path(d, fill="none", stroke=GLOW, stroke_width=width, stroke_opacity=opacity)


def card_effect(open_top):
    """A hint highlight: the card's outline glowing, drawn HALO units larger than the card
    on every side so that the glow shows around the ghost card placed on top of it."""
    svg = Svg(WIDTH + 2 * HALO, HEIGHT + 2 * HALO)
    x, y, w, h, r = BODY
    _glow_rings(svg, x + HALO, y + HALO, w, h, r, HALO, open_top)
    return svg.text()


def _slot(svg):
    x, y, w, h, r = BODY
    svg.rect(x + 0.75, y + 0.85, w - 1.5, h - 1.5, rx=r, fill="#FFFFFF", fill_opacity=0.06, stroke="#FFFFFF",
             stroke_opacity=0.38, stroke_width=2.2)


def stock_reset():
    """The empty stock: tap to turn the waste over (a circular arrow)."""
    svg = Svg(WIDTH, HEIGHT)
    _slot(svg)
    cx, cy, r = WIDTH / 2, HEIGHT / 2, 16.5
    # A clockwise arc of 290 degrees from the top, ending in an arrow head at the top left.
    start, sweep = -90.0, 290.0
    end = math.radians(start + sweep)
    sx, sy = cx + r * math.cos(math.radians(start)), cy + r * math.sin(math.radians(start))
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    paint = {"stroke": "#FFFFFF", "stroke_opacity": 0.62}
    svg.path(f"M{num(sx)} {num(sy)} A{num(r)} {num(r)} 0 1 1 {num(ex)} {num(ey)}", fill="none",
             stroke_width=4.6, **paint)
    tx, ty = -math.sin(end), math.cos(end)  # direction of travel (clockwise on screen)
    nx, ny = -ty, tx
    tip = (ex + tx * 7.5, ey + ty * 7.5)
    left = (ex + nx * 6.8, ey + ny * 6.8)
    right = (ex - nx * 6.8, ey - ny * 6.8)
    # Butt ends and a head that starts where the arc stops: overlapping translucent parts
    # would show a brighter seam.
    svg.path(polygon_d([tip, left, right]), fill="#FFFFFF", fill_opacity=0.62)
    return svg.text()


def stock_none():
    """The Vegas marker shown instead of the reset button when no pass is left."""
    svg = Svg(WIDTH, HEIGHT)
    _slot(svg)
    cx, cy = WIDTH / 2, HEIGHT / 2
    svg.circle(cx, cy, 16.5, fill="none", stroke="#FFFFFF", stroke_opacity=0.45, stroke_width=4.2)
    # The bar stops at the ring's inner edge so that the translucent strokes do not overlap.
    svg.path(f"M{num(cx - 10.1)} {num(cy - 10.1)} L{num(cx + 10.1)} {num(cy + 10.1)}", fill="none", stroke="#FFFFFF",
             stroke_opacity=0.45, stroke_width=4.2)
    return svg.text()


def stock_glow():
    """The glow over the stock when a hint says "draw": ten units around the card."""
    reach = 10.0
    svg = Svg(WIDTH + 2 * reach, HEIGHT + 2 * reach)
    x, y, w, h, r = BODY
    _glow_rings(svg, x + reach, y + reach, w, h, r, reach)
    return svg.text()


def card_shadow():
    """The soft shadow under a lifted card: stacked translucent rounded rectangles growing
    outwards, darkest in the middle, so it reads as blurred without filters. It reaches
    SHADOW units beyond the card on every side."""
    svg = Svg(WIDTH + 2 * SHADOW, HEIGHT + 2 * SHADOW)
    x, y, w, h, r = BODY
    steps = 7
    for i in range(steps):
        spread = SHADOW * (1 - i / steps)
        svg.rect(x + SHADOW - spread, y + SHADOW - spread, w + 2 * spread, h + 2 * spread, rx=r + spread,
                 fill="#000000", fill_opacity=0.11)
    return svg.text()


def auto_button():
    """The auto-complete button's body (its label is text laid over it)."""
    svg = Svg(300, 84)
    svg.rect(3, 7, 294, 76, rx=38, fill="#000000", fill_opacity=0.16)
    svg.rect(2, 5, 296, 76, rx=38, fill="#000000", fill_opacity=0.1)
    svg.rect(2, 2, 296, 76, rx=38, fill=svg.linear(0, 0, 0, 1, [(0, "#F4D27E"), (0.55, "#E2B053"), (1, "#C98F32")]),
             stroke="#9E7022", stroke_width=2)
    svg.rect(18, 6, 264, 28, rx=14, fill="#FFFFFF", fill_opacity=0.2)
    return svg.text()


def pictures():
    return [
        ("cardEffect", card_effect(open_top=False)),
        ("cardEffect_empty", card_effect(open_top=True)),
        ("stock_reset", stock_reset()),
        ("stock_none", stock_none()),
        ("stock_glow", stock_glow()),
        ("btn_auto", auto_button()),
        ("card_shadow", card_shadow()),
    ]
