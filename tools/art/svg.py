"""A small SVG writer limited to what SDL2_image's reader draws.

The reader draws paths, basic shapes, fill and stroke, linear and radial gradients,
transforms and opacity. It ignores <text>, <use>, clip paths, filters, masks and
patterns, so this module offers none of them: glyphs are paths, repeats are copies,
clipping is done here on polygons, and shadows are layered translucent shapes.

Numbers are written with at most three decimals so that the output is the same text on
every run.
"""

import math


def num(value):
    """A number as short SVG text with at most three decimals ("-0" becomes "0")."""
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def attrs(pairs):
    """Attribute text from (name, value) pairs; None values are left out; floats are rounded."""
    parts = []
    for name, value in pairs:
        if value is None:
            continue
        if isinstance(value, float):
            value = num(value)
        parts.append(f'{name}="{value}"')
    return " ".join(parts)


def _kw(kwargs):
    return [(key.rstrip("_").replace("_", "-"), value) for key, value in kwargs.items()]


class Svg:
    """An SVG document: a width and height in user units, a viewBox of the same size
    (or `view` wide and high), definitions and a list of body elements."""

    def __init__(self, width, height, view=None):
        self.width = width
        self.height = height
        self.view = view or (width, height)
        self.defs = []
        self.body = []
        self._ids = {}

    def element(self, name, **kwargs):
        self.body.append(f"<{name} {attrs(_kw(kwargs))}/>")

    def raw(self, text):
        self.body.append(text)

    def open_group(self, **kwargs):
        text = attrs(_kw(kwargs))
        self.body.append(f"<g {text}>" if text else "<g>")

    def close_group(self):
        self.body.append("</g>")

    def path(self, d, **kwargs):
        self.element("path", d=d, **kwargs)

    def rect(self, x, y, w, h, rx=None, **kwargs):
        self.element("rect", x=float(x), y=float(y), width=float(w), height=float(h),
                     rx=None if rx is None else float(rx), **kwargs)

    def circle(self, cx, cy, r, **kwargs):
        self.element("circle", cx=float(cx), cy=float(cy), r=float(r), **kwargs)

    def ellipse(self, cx, cy, rx, ry, **kwargs):
        self.element("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kwargs)

    def polygon(self, points, **kwargs):
        self.path(polygon_d(points), **kwargs)

    def gradient_id(self, kind, key, build):
        """The id of a gradient definition, made once per distinct key."""
        if key not in self._ids:
            gid = f"g{len(self._ids)}"
            self._ids[key] = gid
            self.defs.append(build(gid))
        return self._ids[key]

    def linear(self, x1, y1, x2, y2, stops, units="objectBoundingBox"):
        """A linear gradient; stops are (offset, colour[, opacity]); coordinates are fractions
        of the shape's box unless units is "userSpaceOnUse". Returns "url(#id)"."""
        key = ("linear", x1, y1, x2, y2, tuple(stops), units)

        def build(gid):
            c = _fraction if units == "objectBoundingBox" else float
            head = attrs([("id", gid), ("x1", c(x1)), ("y1", c(y1)), ("x2", c(x2)),
                          ("y2", c(y2)), ("gradientUnits", units)])
            return f"<linearGradient {head}>{_stops(stops)}</linearGradient>"

        return f"url(#{self.gradient_id('linear', key, build)})"

    def radial(self, cx, cy, r, stops, units="objectBoundingBox", fx=None, fy=None):
        key = ("radial", cx, cy, r, tuple(stops), units, fx, fy)

        def build(gid):
            c = _fraction if units == "objectBoundingBox" else float
            head = attrs([("id", gid), ("cx", c(cx)), ("cy", c(cy)), ("r", c(r)),
                          ("fx", None if fx is None else c(fx)),
                          ("fy", None if fy is None else c(fy)), ("gradientUnits", units)])
            return f"<radialGradient {head}>{_stops(stops)}</radialGradient>"

        return f"url(#{self.gradient_id('radial', key, build)})"

    def text(self):
        head = attrs([("xmlns", "http://www.w3.org/2000/svg"), ("width", num(self.width)),
                      ("height", num(self.height)),
                      ("viewBox", f"0 0 {num(self.view[0])} {num(self.view[1])}")])
        lines = [f"<svg {head}>"]
        if self.defs:
            lines.append("<defs>")
            lines.extend(self.defs)
            lines.append("</defs>")
        lines.extend(self.body)
        lines.append("</svg>")
        return "\n".join(lines) + "\n"


def _fraction(value):
    """A box fraction as a percentage: SDL's reader misreads plain numbers here."""
    return f"{num(value * 100)}%"


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else None
        out.append(f"<stop {attrs([('offset', float(offset)), ('stop-color', colour), ('stop-opacity', None if opacity is None else float(opacity))])}/>")
    return "".join(out)


# --- path data -------------------------------------------------------------------------

def polygon_d(points):
    if not points:
        return ""
    first = points[0]
    rest = " ".join(f"L{num(x)} {num(y)}" for x, y in points[1:])
    return f"M{num(first[0])} {num(first[1])} {rest} Z"


def rounded_rect_d(x, y, w, h, r):
    """A rounded rectangle as path data (for shapes that combine with other subpaths)."""
    r = min(r, w / 2, h / 2)
    return (f"M{num(x + r)} {num(y)} H{num(x + w - r)} A{num(r)} {num(r)} 0 0 1 {num(x + w)} {num(y + r)} "
            f"V{num(y + h - r)} A{num(r)} {num(r)} 0 0 1 {num(x + w - r)} {num(y + h)} H{num(x + r)} "
            f"A{num(r)} {num(r)} 0 0 1 {num(x)} {num(y + h - r)} V{num(y + r)} A{num(r)} {num(r)} 0 0 1 {num(x + r)} {num(y)} Z")


def ellipse_d(cx, cy, rx, ry):
    return (f"M{num(cx - rx)} {num(cy)} A{num(rx)} {num(ry)} 0 1 0 {num(cx + rx)} {num(cy)} "
            f"A{num(rx)} {num(ry)} 0 1 0 {num(cx - rx)} {num(cy)} Z")


def circle_points(cx, cy, r, count=24, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / count),
             cy + r * math.sin(phase + 2 * math.pi * i / count)) for i in range(count)]


def star_points(cx, cy, outer, inner, spikes, phase=-math.pi / 2):
    points = []
    for i in range(spikes * 2):
        radius = outer if i % 2 == 0 else inner
        angle = phase + math.pi * i / spikes
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def clip_polygon(points, x0, y0, x1, y1):
    """Sutherland-Hodgman clipping of a polygon to an axis-aligned rectangle."""
    def clip(poly, inside, intersect):
        out = []
        for i, current in enumerate(poly):
            previous = poly[i - 1]
            if inside(current):
                if not inside(previous):
                    out.append(intersect(previous, current))
                out.append(current)
            elif inside(previous):
                out.append(intersect(previous, current))
        return out

    def at_x(x):
        return lambda p, q: (x, p[1] + (q[1] - p[1]) * (x - p[0]) / (q[0] - p[0]))

    def at_y(y):
        return lambda p, q: (p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]), y)

    poly = list(points)
    for inside, intersect in ((lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                              (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))):
        if not poly:
            break
        poly = clip(poly, inside, intersect)
    return poly

