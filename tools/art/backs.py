"""Card backs: a coloured panel with a repeating pattern inside a fine frame, and a
medallion of the four suits, on the same body as the faces.

The panel starts 4 units from the card's edge, so even a 10-unit strip of a face-down
card shows the light border, the frame line and the coloured pattern. Patterns are
polygons clipped to the frame here (the SVG reader has no clip paths) and merged into one
shape per colour, which keeps rasterising cheap.
"""

import math

from cards import BODY, HEIGHT, WIDTH, card_base
from shapes import suit_d
from svg import Svg, circle_points, clip_polygon, ellipse_d, polygon_d, rounded_rect_d, star_points

PANEL_INSET = 4.0
FRAME_INSET = 2.2  # frame line, measured from the panel's edge

SCHEMES = [
    # base, pattern, light (frame, medallion), deep (second pattern colour)
    {"name": "navy", "base": "#1F3A68", "pattern": "#C9A45C", "light": "#E9D7A8", "deep": "#17305A"},
    {"name": "crimson", "base": "#9C1F2C", "pattern": "#B9394A", "light": "#F3D9C4", "deep": "#7E1622"},
    {"name": "forest", "base": "#1D5A44", "pattern": "#2C7A5D", "light": "#E3E8C8", "deep": "#154836"},
    {"name": "plum", "base": "#3E2F63", "pattern": "#5A4A8A", "light": "#E6DDF2", "deep": "#2F2350"},
]


def _panel():
    x, y, w, h, _ = BODY
    return x + PANEL_INSET, y + PANEL_INSET, w - 2 * PANEL_INSET, h - 2 * PANEL_INSET


def _clip_all(polygons, area):
    x0, y0, x1, y1 = area
    out = []
    for poly in polygons:
        clipped = clip_polygon(poly, x0, y0, x1, y1)
        if len(clipped) >= 3:
            out.append(polygon_d(clipped))
    return " ".join(out)


def lattice(area, step, width):
    """Diagonal bands crossing at right angles, each `width` wide, `step` apart."""
    x0, y0, x1, y1 = area
    span = (x1 - x0) + (y1 - y0)
    polys = []
    half = width / 2
    for k in range(int(-span / step) - 1, int(span / step) + 2):
        c = x0 + k * step
        # Bands along (1, 1) and along (1, -1), long enough to cross the whole area.
        polys.append([(c - half, y0), (c + half, y0), (c + half + span, y0 + span), (c - half + span, y0 + span)])
        polys.append([(c - half, y1), (c + half, y1), (c + half + span, y1 - span), (c - half + span, y1 - span)])
    return polys


def diamonds(area, w, h, scale):
    """A staggered field of rhombi, every cell w x h, each rhombus `scale` of its cell."""
    x0, y0, x1, y1 = area
    polys = []
    rows = int((y1 - y0) / (h / 2)) + 3
    cols = int((x1 - x0) / w) + 3
    cx0 = (x0 + x1) / 2
    cy0 = (y0 + y1) / 2
    for r in range(-rows, rows + 1):
        for c in range(-cols, cols + 1):
            cx = cx0 + c * w + (w / 2 if r % 2 else 0)
            cy = cy0 + r * h / 2
            if x0 - w < cx < x1 + w and y0 - h < cy < y1 + h:
                hw, hh = w * scale / 2, h * scale / 2
                polys.append([(cx, cy - hh), (cx + hw, cy), (cx, cy + hh), (cx - hw, cy)])
    return polys


def dots(area, step, radius, sides=12):
    x0, y0, x1, y1 = area
    polys = []
    cx0, cy0 = (x0 + x1) / 2, (y0 + y1) / 2
    rows = int((y1 - y0) / step) + 2
    cols = int((x1 - x0) / step) + 2
    for r in range(-rows, rows + 1):
        for c in range(-cols, cols + 1):
            cx = cx0 + c * step + (step / 2 if r % 2 else 0)
            cy = cy0 + r * step * 0.866
            if x0 - step < cx < x1 + step and y0 - step < cy < y1 + step:
                polys.append(circle_points(cx, cy, radius, sides))
    return polys


def chevrons(area, step, depth, width):
    """Horizontal zigzag bands."""
    x0, y0, x1, y1 = area
    polys = []
    period = depth * 2
    cy0 = (y0 + y1) / 2
    rows = int((y1 - y0) / step) + 2
    for r in range(-rows, rows + 1):
        y = cy0 + r * step
        x = x0 - period
        while x < x1 + period:
            for ax, bx, ay, by in ((x, x + depth, y, y - depth), (x + depth, x + period, y - depth, y)):
                polys.append([(ax, ay), (bx, by), (bx, by + width), (ax, ay + width)])
            x += period
    return polys


def medallion(svg, scheme, cx, cy):
    """An oval with the four suits around a small star."""
    rx, ry = 17.0, 22.0
    svg.path(ellipse_d(cx, cy, rx + 2.2, ry + 2.2), fill=scheme["base"])
    svg.path(ellipse_d(cx, cy, rx + 1.2, ry + 1.2) + " " + ellipse_d(cx, cy, rx, ry), fill=scheme["light"],
             fill_rule="evenodd")
    svg.path(ellipse_d(cx, cy, rx - 2.2, ry - 2.2), fill="none", stroke=scheme["light"], stroke_width=0.5,
             stroke_opacity=0.7)
    size = 9.5
    symbols = [suit_d("heart", cx, cy - 10.5, size), suit_d("spade", cx, cy + 10.5, size),
               suit_d("diamond", cx - 8.2, cy, size), suit_d("club", cx + 8.2, cy, size)]
    svg.path(" ".join(symbols), fill=scheme["light"])
    svg.path(polygon_d(star_points(cx, cy, 2.6, 1.0, 4)), fill=scheme["light"])


def back(index):
    scheme = SCHEMES[index]
    svg = Svg(WIDTH, HEIGHT)
    card_base(svg)
    px, py, pw, ph = _panel()
    svg.path(rounded_rect_d(px, py, pw, ph, 3.6), fill=scheme["base"])
    area = (px + FRAME_INSET, py + FRAME_INSET, px + pw - FRAME_INSET, py + ph - FRAME_INSET)
    if index == 0:
        svg.path(_clip_all(lattice(area, 7.0, 0.9), area), fill=scheme["pattern"], fill_opacity=0.75)
        svg.path(_clip_all(diamonds(area, 7.0 * math.sqrt(2), 7.0 * math.sqrt(2), 0.3), area), fill=scheme["light"],
                 fill_opacity=0.8)
    elif index == 1:
        svg.path(_clip_all(diamonds(area, 8.0, 11.0, 0.96), area), fill=scheme["pattern"])
        svg.path(_clip_all(diamonds(area, 8.0, 11.0, 0.3), area), fill=scheme["light"], fill_opacity=0.55)
    elif index == 2:
        svg.path(_clip_all(dots(area, 6.4, 2.6), area), fill=scheme["pattern"])
        svg.path(_clip_all(dots(area, 6.4, 0.9, 8), area), fill=scheme["light"], fill_opacity=0.6)
    else:
        svg.path(_clip_all(chevrons(area, 6.0, 3.0, 2.2), area), fill=scheme["pattern"])
    # The frame line hides the clipped pattern's edge.
    svg.path(rounded_rect_d(area[0], area[1], area[2] - area[0], area[3] - area[1], 1.6), fill="none",
             stroke=scheme["light"], stroke_width=0.9)
    medallion(svg, scheme, WIDTH / 2, (py + py + ph) / 2)
    return svg.text()


def backs():
    return [(f"bg_cardback_{i}", back(i)) for i in range(len(SCHEMES))]
