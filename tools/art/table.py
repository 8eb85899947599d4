"""Table pictures drawn as SVG: hint highlights, the stock-reset button, its glow, the
Vegas marker (no pass left) and the auto-complete button."""

from cards import BODY, HEIGHT, WIDTH
from svg import Svg, num, rounded_rect_d

GLOW = "#FFD45C"
HALO = 6.0  # how far a hint highlight reaches beyond the card, in layout units


def _glow_rings(svg, x, y, w, h, r, reach, open_top=False):
    """Layered translucent outlines fading outwards from a rounded rectangle: a glow
    without filters. With open_top the top edge is left out (a U), so that highlights of a
    run of overlapping cards join into one outline."""
    rings = [(-0.7, 1.3, 0.95), (0.6, 1.6, 0.8), (reach * 0.35, 1.9, 0.42), (reach * 0.6, 2.0, 0.22),
             (reach * 0.85, 2.0, 0.1)]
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
    cx, cy, r = WIDTH / 2, HEIGHT / 2, 17.0
    # An arc of about 300 degrees, open at the top left, ending in an arrow head.
    svg.path(f"M{num(cx - 8.5)} {num(cy - 14.72)} A{num(r)} {num(r)} 0 1 0 {num(cx + 8.5)} {num(cy - 14.72)}",
             fill="none", stroke="#FFFFFF", stroke_opacity=0.62, stroke_width=4.6, stroke_linecap="round")
    svg.path(f"M{num(cx - 2.0)} {num(cy - 23.5)} L{num(cx - 10.8)} {num(cy - 14.2)} L{num(cx + 0.6)} {num(cy - 9.0)} Z",
             fill="#FFFFFF", fill_opacity=0.62, stroke="#FFFFFF", stroke_opacity=0.62, stroke_width=1.2,
             stroke_linejoin="round")
    return svg.text()


def stock_none():
    """The Vegas marker shown instead of the reset button when no pass is left."""
    svg = Svg(WIDTH, HEIGHT)
    _slot(svg)
    cx, cy = WIDTH / 2, HEIGHT / 2
    svg.circle(cx, cy, 16.5, fill="none", stroke="#FFFFFF", stroke_opacity=0.45, stroke_width=4.2)
    svg.path(f"M{num(cx - 11.7)} {num(cy - 11.7)} L{num(cx + 11.7)} {num(cy + 11.7)}", fill="none", stroke="#FFFFFF",
             stroke_opacity=0.45, stroke_width=4.2, stroke_linecap="round")
    return svg.text()


def stock_glow():
    """The glow over the stock when a hint says "draw": ten units around the card."""
    reach = 10.0
    svg = Svg(WIDTH + 2 * reach, HEIGHT + 2 * reach)
    x, y, w, h, r = BODY
    _glow_rings(svg, x + reach, y + reach, w, h, r, reach)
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
    ]
