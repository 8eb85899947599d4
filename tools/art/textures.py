"""Table backgrounds as pixel textures (PNG): the felt that the game tints with the four
table colours, and two pictures, a patterned blue velvet and a walnut table top, each
composed separately for portrait (720 x 1280) and landscape (1280 x 720) rather than
stretched. The felt is one square picture for both orientations: its noise has no
direction, so stretching it either way changes its grain by the same amount.

Everything is seeded, so the same pictures come out on every run. Rows are computed with
per-row list arithmetic and separable terms (vignettes, bilinear noise) to stay fast in
plain Python.
"""

import math
import random

import png


def _smooth(t):
    return t * t * (3 - 2 * t)


def value_noise(width, height, cell, rng, stretch_x=1.0):
    """Smooth noise in [-1, 1]: random values on a grid of `cell` pixels (times stretch_x
    along x), interpolated with smoothstep. Returns a list of rows."""
    cell_x = cell * stretch_x
    gw = int(width / cell_x) + 3
    gh = int(height / cell) + 3
    grid = [[rng.uniform(-1.0, 1.0) for _ in range(gw)] for _ in range(gh)]
    xs = [x / cell_x for x in range(width)]
    ix = [int(v) for v in xs]
    wx = [_smooth(v - i) for v, i in zip(xs, ix)]
    horizontal = [[row[i] + (row[i + 1] - row[i]) * w for i, w in zip(ix, wx)] for row in grid]
    out = []
    for y in range(height):
        v = y / cell
        j = int(v)
        w = _smooth(v - j)
        a, b = horizontal[j], horizontal[j + 1]
        out.append([p + (q - p) * w for p, q in zip(a, b)])
    return out


def vignette_terms(width, height, strength, cy_ratio=0.45):
    """Separable squared distance from a centre slightly above the middle, scaled so that
    the corners darken by about `strength`."""
    cx, cy = width / 2, height * cy_ratio
    ax, ay = width * 0.75, height * 0.75
    vx = [-strength * ((x - cx) / ax) ** 2 for x in range(width)]
    vy = [-strength * ((y - cy) / ay) ** 2 for y in range(height)]
    return vx, vy


def _grain(rng, count, amplitude):
    data = rng.randbytes(count)
    scale = amplitude / 127.5
    return [(b - 127.5) * scale for b in data]


LEVELS = 1024


def _palette(stops):
    """LEVELS colours (3 bytes each) interpolated between (position, (r, g, b)) stops."""
    out = []
    for k in range(LEVELS):
        t = k / (LEVELS - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                out.append(bytes(int(255 * (a + (b - a) * f) + 0.5) for a, b in zip(c0, c1)))
                break
    return out


def _encode_rows(width, height, rows, palette=None):
    """Rows of values in 0..1 as grey bytes, or through a palette as RGB."""
    top = LEVELS - 1
    out = []
    for row in rows:
        index = [0 if v <= 0 else top if v >= 1 else int(v * top) for v in row]
        if palette is None:
            out.append(bytes(i >> 2 for i in index))
        else:
            out.append(b"".join([palette[i] for i in index]))
    return png.encode(width, height, out, 1 if palette is None else 3)


def felt(width, height, seed):
    """A mid-grey felt: the game multiplies it by a table colour, and the table colours are
    bright, so the centre sits near 0.55 and the edges fall to about 0.35 (a calm, deep
    table), with soft mottling and a fine grain."""
    rng = random.Random(seed)
    broad = value_noise(width, height, 160, rng)
    mottle = value_noise(width, height, 36, rng)
    vx, vy = vignette_terms(width, height, 0.3)
    rows = []
    for y in range(height):
        base = 0.55 + vy[y]
        rows.append([base + 0.025 * a + 0.018 * b + g + dx
                     for a, b, g, dx in zip(broad[y], mottle[y], _grain(rng, width, 0.026), vx)])
    return _encode_rows(width, height, rows)


def _lattice_tile(period, thread, dot):
    """One period of an argyle lattice (lines along both diagonals, x + y and x - y equal to
    multiples of `period`), as rows of strengths 0..1."""
    profile = []
    for k in range(period):
        d = min(k, period - k) / math.sqrt(2)  # distance to the line in pixels
        profile.append(d)
    tile = []
    for y in range(period):
        row = []
        for x in range(period):
            da, db = profile[(x + y) % period], profile[(x - y) % period]
            line = max(0.0, 1.0 - min(da, db) / thread)
            spot = max(0.0, 1.0 - (da + db) / dot)
            row.append(max(line * 0.45, spot))
        tile.append(row)
    return tile


def velvet(width, height, seed):
    """Deep blue velvet with a faint argyle lattice of light threads and small diamonds at
    the crossings, centred on the frame."""
    rng = random.Random(seed)
    lum = value_noise(width, height, 120, rng)
    period = 136
    tile = _lattice_tile(period, 1.3, 7.0)
    cx, cy = width // 2, int(height * 0.45)
    repeats = width // period + 2
    vx, vy = vignette_terms(width, height, 0.5)
    rows = []
    for y in range(height):
        source = tile[(y - cy) % period] * repeats
        shift = (-cx) % period
        pattern = source[shift:shift + width]
        base = 0.5 + vy[y]
        rows.append([base + 0.05 * v + g + p * 0.13 + dx for v, g, p, dx in
                     zip(lum[y], _grain(rng, width, 0.04), pattern, vx)])
    palette = _palette([(0.0, (0.02, 0.04, 0.10)), (0.5, (0.09, 0.18, 0.36)), (0.75, (0.20, 0.33, 0.56)),
                        (1.0, (0.55, 0.62, 0.78))])
    return _encode_rows(width, height, rows, palette)


def wood(width, height, seed):
    """A walnut table top of planks running along the frame's longer side, each with its
    own tone and grain, dark seams between them and a soft vignette."""
    rng = random.Random(seed)
    portrait = height >= width
    length, across = (height, width) if portrait else (width, height)
    planks = 6 if portrait else 5
    plank_w = across / planks
    ring_table = []
    for k in range(LEVELS):
        s = math.sin(2 * math.pi * k / LEVELS)
        ring_table.append(s * s * s * 0.07 + (0.03 if s > 0.9 else 0.0))
    streaks = value_noise(length, across, 50, rng, stretch_x=8.0)  # rows across, long along
    lines = []
    for p in range(planks):
        tone = rng.uniform(-0.07, 0.07)
        rings = rng.uniform(0.03, 0.05)  # ring cycles per pixel across the plank
        phase = rng.uniform(0, 1)
        waves = [(rng.uniform(0.8, 4.0), rng.uniform(0.002, 0.012), rng.uniform(0, 2 * math.pi)) for _ in range(3)]
        warp = [sum(a * math.sin(f * i + ph) for a, f, ph in waves) for i in range(length)]
        seam = int(rng.uniform(0.2, 0.8) * length) if rng.random() < 0.6 else None
        first = int(round(p * plank_w))
        last = int(round((p + 1) * plank_w))
        for j in range(first, last):
            u = j - first
            edge = min(u, last - 1 - u)
            shade = tone + (-0.3 if edge < 1 else -0.1 if edge < 2 else 0.0)
            offset = u + phase / rings
            line = [ring_table[int((offset + w + 9.0 * s) * rings * LEVELS) % LEVELS] + shade + 0.04 * s
                    for w, s in zip(warp, streaks[j])]
            if seam is not None:
                line[seam] -= 0.25
                line[seam + 1] -= 0.12
            lines.append(line)
    rows = lines if not portrait else [list(r) for r in zip(*lines)]
    vx, vy = vignette_terms(width, height, 0.45)
    out = []
    for y in range(height):
        base = 0.5 + vy[y]
        out.append([base + v + g + dx for v, g, dx in zip(rows[y], _grain(rng, width, 0.025), vx)])
    palette = _palette([(0.0, (0.06, 0.03, 0.015)), (0.35, (0.22, 0.12, 0.06)), (0.6, (0.42, 0.25, 0.13)),
                        (1.0, (0.70, 0.48, 0.30))])
    return _encode_rows(width, height, out, palette)

