"""A small anti-aliased rasteriser for pictures that must be PNG (the sample ad feed's
pictures: the feed takes PNG or JPEG only).

Shapes are lists of closed polygons (subpaths) filled under the nonzero rule. Coverage is
exact along x and sampled on SUB rows per pixel along y: each sub-row's spans go into a
difference array, so a shape costs about one pass over its bounding box. Colours are
(r, g, b) in 0..1, or a Vertical gradient; the canvas can keep an alpha channel.
"""

import math

import png

SUB = 5


class Vertical:
    """A colour that runs from c0 at y0 to c1 at y1 (clamped outside)."""

    def __init__(self, y0, c0, y1, c1):
        self.y0, self.c0, self.y1, self.c1 = y0, c0, y1, c1

    def at(self, y):
        t = min(1.0, max(0.0, (y - self.y0) / (self.y1 - self.y0)))
        return tuple(a + (b - a) * t for a, b in zip(self.c0, self.c1))


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


class Canvas:
    def __init__(self, width, height, background=(1.0, 1.0, 1.0), alpha=False):
        self.width, self.height = width, height
        self.alpha = alpha
        self.rows = [[c for _ in range(width) for c in background] for _ in range(height)]
        self.coverage_alpha = [[0.0] * width for _ in range(height)] if alpha else None

    def fill(self, polygons, colour, opacity=1.0):
        """Fills polygons (lists of (x, y) points) with a colour or a Vertical gradient."""
        edges = []
        for poly in polygons:
            for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                if y0 != y1:
                    edges.append((x0, y0, x1, y1))
        if not edges:
            return
        top = max(0, int(math.floor(min(min(e[1], e[3]) for e in edges))))
        bottom = min(self.height - 1, int(math.ceil(max(max(e[1], e[3]) for e in edges))))
        left = max(0, int(math.floor(min(min(e[0], e[2]) for e in edges))))
        right = min(self.width - 1, int(math.ceil(max(max(e[0], e[2]) for e in edges))))
        if right < left:
            return
        span = right - left + 1
        weight = 1.0 / SUB
        for y in range(top, bottom + 1):
            diff = [0.0] * (span + 2)
            for s in range(SUB):
                ys = y + (s + 0.5) / SUB
                crossings = []
                for x0, y0, x1, y1 in edges:
                    if (y0 <= ys < y1) or (y1 <= ys < y0):
                        crossings.append((x0 + (ys - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
                crossings.sort()
                winding = 0
                for x, direction in crossings:
                    before = winding
                    winding += direction
                    if before == 0 and winding != 0:
                        start = x
                    elif before != 0 and winding == 0:
                        self._span(diff, start - left, x - left, span, weight)
            cover, run = [], 0.0
            for i in range(span):
                run += diff[i]
                cover.append(run)
            colour_here = colour.at(y + 0.5) if isinstance(colour, Vertical) else colour
            self._blend(y, left, cover, colour_here, opacity)

    def radial(self, cx, cy, radius, colour, strength):
        """A light of the given colour whose opacity falls from strength at (cx, cy) to
        nothing at radius, smoothly (as the square of the distance left)."""
        top, bottom = max(0, int(cy - radius)), min(self.height - 1, int(cy + radius) + 1)
        left, right = max(0, int(cx - radius)), min(self.width - 1, int(cx + radius) + 1)
        for y in range(top, bottom + 1):
            dy = (y + 0.5 - cy) ** 2
            cover = []
            for x in range(left, right + 1):
                t = 1 - math.sqrt((x + 0.5 - cx) ** 2 + dy) / radius
                cover.append(t * t if t > 0 else 0.0)
            self._blend(y, left, cover, colour, strength)

    @staticmethod
    def _span(diff, a, b, span, weight):
        """Adds coverage of the interval a..b (pixels from the left edge) to a difference array."""
        a, b = max(0.0, a), min(float(span), b)
        if b <= a:
            return
        ia, ib = int(a), int(b)
        if ia == ib:
            diff[ia] += (b - a) * weight
            diff[ia + 1] -= (b - a) * weight
            return
        diff[ia] += (ia + 1 - a) * weight
        diff[ia + 1] += (a - ia) * weight
        diff[ib] -= (ib + 1 - b) * weight
        diff[ib + 1] -= (b - ib) * weight

    def _blend(self, y, left, cover, colour, opacity):
        row = self.rows[y]
        r, g, b = colour
        for i, c in enumerate(cover):
            if c <= 0.0005:
                continue
            k = min(1.0, c) * opacity
            j = 3 * (left + i)
            row[j] += (r - row[j]) * k
            row[j + 1] += (g - row[j + 1]) * k
            row[j + 2] += (b - row[j + 2]) * k
            if self.alpha:
                a = self.coverage_alpha[y]
                a[left + i] += (1 - a[left + i]) * k

    def png(self):
        out = []
        for y, row in enumerate(self.rows):
            data = bytearray(int(min(1.0, max(0.0, v)) * 255 + 0.5) for v in row)
            if self.alpha:
                alpha = self.coverage_alpha[y]
                full = bytearray()
                for x in range(self.width):
                    full += data[3 * x:3 * x + 3]
                    full.append(int(min(1.0, alpha[x]) * 255 + 0.5))
                data = full
            out.append(bytes(data))
        return png.encode(self.width, self.height, out, 4 if self.alpha else 3)


# --- shapes as polygons ----------------------------------------------------------------

def ellipse(cx, cy, rx, ry, count=None):
    count = count or max(16, int(math.hypot(rx, ry) * 1.6))
    return [(cx + rx * math.cos(2 * math.pi * i / count), cy + ry * math.sin(2 * math.pi * i / count))
            for i in range(count)]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, outer, inner):
    """A ring: the inner circle runs the other way, so the nonzero rule leaves a hole."""
    return [circle(cx, cy, outer), list(reversed(circle(cx, cy, inner)))]


def rounded_rect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    points = []
    steps = max(4, int(r))
    for cx, cy, start in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90),
                          (x + r, y + r, 180)):
        for i in range(steps + 1):
            angle = math.radians(start + 90 * i / steps)
            points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def cubic(p0, p1, p2, p3, count=16):
    """Points along a cubic Bézier curve (p0 left out, p3 included)."""
    out = []
    for i in range(1, count + 1):
        t = i / count
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def stroke(points, width, closed=False):
    """A polyline drawn with round joins and caps, as polygons: a quad per segment and a
    disc at every point (they overlap, which the nonzero rule fills once)."""
    half = width / 2
    polys = []
    pairs = list(zip(points, points[1:] + (points[:1] if closed else [])))
    for (x0, y0), (x1, y1) in pairs:
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
        quad = [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]
        # Every piece winds the same way (clockwise on screen), so overlaps stay filled.
        if _area(quad) < 0:
            quad.reverse()
        polys.append(quad)
    for x, y in points:
        polys.append(ellipse(x, y, half, half, max(8, int(half * 3))))
    return polys


def _area(poly):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1])) / 2


def clockwise(poly):
    """The polygon wound like every other piece here (positive area, y down)."""
    return poly if _area(poly) > 0 else list(reversed(poly))
