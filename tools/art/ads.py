"""The sample ad feed for local play and tests (tools/dealserver/ads/): feed.json and its
pictures, three made-up advertisers drawn as PNG (the feed takes PNG or JPEG only).

  Lantern Tea          a tea shop: icon, main image
  "Tune-up in a day"   a bicycle workshop with an empty advertiser: icon, main image
  Quietpage            a library app without a main image: icon only

Every ad shares one ad-choices mark. Main images are 600 x 314 (the usual 1.91 : 1 of
native ads at half size, to keep the files small), icons 128 x 128, the mark 40 x 40 with
a transparent background.
"""

import json
import math

from raster import Canvas, Vertical, circle, clockwise, cubic, ellipse, hex_colour, rect, ring, rounded_rect, stroke

MAIN_W, MAIN_H = 600, 314
ICON = 128
CREAM = hex_colour("#F6EBD9")
WHITE = (1.0, 1.0, 1.0)


def feed():
    """feed.json's text: every picture is a path relative to the feed's own address."""
    choices = {"image": "adchoices.png", "link": "https://example.org/adchoices"}
    ads = [
        {"headline": "Lantern Tea", "body": "Slow-steeped leaf teas, packed by hand and shipped fresh each week.",
         "advertiser": "Lantern Tea Co.", "callToAction": "Shop now", "link": "https://example.org/lantern-tea",
         "icon": "tea_icon.png", "images": ["tea_main.png"], "adChoices": choices},
        {"headline": "Bike tune-up in a day",
         "body": "Drop it off in the morning, ride home at six: brakes, gears and wheels set right.",
         "advertiser": "", "callToAction": "Book a slot", "link": "https://example.org/spoke-and-sprocket",
         "icon": "bike_icon.png", "images": ["bike_main.png"], "adChoices": choices},
        {"headline": "Your library in your pocket",
         "body": "Borrow e-books and audiobooks free with your library card. No fees, no ads inside.",
         "advertiser": "Quietpage", "callToAction": "Get the app", "link": "https://example.org/quietpage",
         "icon": "book_icon.png", "adChoices": choices},
    ]
    return json.dumps({"ads": ads}, indent=2, ensure_ascii=False) + "\n"


# --- shared pieces ---------------------------------------------------------------------

def glow(canvas, cx, cy, radius, colour, strength=0.16):
    """A soft light fading smoothly from its centre."""
    canvas.radial(cx, cy, radius, colour, strength)


def steam(canvas, x, y, height, width, opacity=0.55):
    for dx, phase in ((-width, 0), (width, 1)):
        points = [(x + dx, y)]
        for k in range(2):
            swing = (1 if (k + phase) % 2 == 0 else -1) * width * 0.9
            p = points[-1]
            points += cubic(p, (p[0] + swing, p[1] - height * 0.15), (p[0] + swing, p[1] - height * 0.35),
                            (p[0], p[1] - height * 0.5), 10)
        canvas.fill(stroke(points, max(2.0, width * 0.45)), WHITE, opacity)


def cup(canvas, cx, top, width, band):
    """A tea bowl on a saucer: cream glaze, a coloured band, a handle on the right."""
    half = width / 2
    depth = width * 0.55
    canvas.fill([ellipse(cx, top + depth + width * 0.06, width * 0.78, width * 0.12)], (0, 0, 0), 0.22)
    canvas.fill([ellipse(cx, top + depth + width * 0.02, width * 0.72, width * 0.11)], hex_colour("#E9DCC6"))
    canvas.fill(ring(cx + half * 0.98, top + depth * 0.38, width * 0.2, width * 0.11), CREAM)
    body = [(cx - half, top)] + cubic((cx - half, top), (cx - half, top + depth * 0.9), (cx - half * 0.55, top + depth),
                                      (cx, top + depth)) + \
        cubic((cx, top + depth), (cx + half * 0.55, top + depth), (cx + half, top + depth * 0.9), (cx + half, top))
    canvas.fill([clockwise(body)], Vertical(top, CREAM, top + depth, hex_colour("#E3D3B8")))
    canvas.fill([rect(cx - half * 0.99, top + depth * 0.22, width * 0.99, depth * 0.16)], band)
    canvas.fill([ellipse(cx, top, half, width * 0.09)], hex_colour("#B8743A"))
    canvas.fill([ellipse(cx, top - width * 0.01, half * 0.9, width * 0.065)], hex_colour("#9A5A27"))
    canvas.fill([ellipse(cx - half * 0.55, top + depth * 0.5, width * 0.05, depth * 0.22)], WHITE, 0.35)


def lantern(canvas, cx, cy, size, hang_to=0):
    """A paper lantern: string, caps, a glowing orange body with ribs."""
    canvas.fill(stroke([(cx, hang_to), (cx, cy - size * 0.62)], 2.0), hex_colour("#1B1B1B"), 0.8)
    glow(canvas, cx, cy, size * 2.2, hex_colour("#FFB35C"), 0.4)
    canvas.fill([ellipse(cx, cy, size * 0.62, size * 0.55)], Vertical(cy - size * 0.55, hex_colour("#F59A3E"),
                                                                   cy + size * 0.55, hex_colour("#C94A22")))
    for k in (-0.38, 0, 0.38):
        # A rib is a meridian of the lantern's body seen from the front.
        points = [(cx + k * size * 0.62 * math.sin(math.pi * t / 10), cy - size * 0.55 * math.cos(math.pi * t / 10))
                  for t in range(11)]
        canvas.fill(stroke(points, 1.6), hex_colour("#A8401C"), 0.7)
    canvas.fill([ellipse(cx - size * 0.2, cy - size * 0.1, size * 0.16, size * 0.28)], hex_colour("#FFE0A8"), 0.35)
    for y in (cy - size * 0.6, cy + size * 0.52):
        canvas.fill([rounded_rect(cx - size * 0.26, y, size * 0.52, size * 0.1, size * 0.04)], hex_colour("#2A1C16"))


# --- Lantern Tea -----------------------------------------------------------------------

def tea_icon():
    canvas = Canvas(ICON, ICON, hex_colour("#1F4E5A"))
    canvas.fill([rect(0, 0, ICON, ICON)], Vertical(0, hex_colour("#2B6470"), ICON, hex_colour("#143540")))
    glow(canvas, 64, 72, 64, hex_colour("#FFC46B"), 0.3)
    steam(canvas, 60, 46, 34, 6)
    cup(canvas, 62, 54, 64, hex_colour("#C2452D"))
    return canvas.png()


def tea_main():
    canvas = Canvas(MAIN_W, MAIN_H)
    canvas.fill([rect(0, 0, MAIN_W, MAIN_H)], Vertical(0, hex_colour("#2A2342"), MAIN_H, hex_colour("#7A3F3A")))
    lantern(canvas, 118, 86, 62)
    lantern(canvas, 486, 70, 48)
    # A table top with a light edge.
    canvas.fill([rect(0, 236, MAIN_W, 78)], Vertical(236, hex_colour("#7A4A2A"), MAIN_H, hex_colour("#3E2414")))
    canvas.fill([rect(0, 236, MAIN_W, 3)], hex_colour("#B07A4E"))
    # The teapot: shadow, handle, spout, body, lid, knob.
    px, py = 262, 196
    canvas.fill([ellipse(px, 242, 96, 12)], (0, 0, 0), 0.28)
    canvas.fill(ring(px + 78, py - 6, 34, 22), hex_colour("#1F5A55"))
    # The spout tapers from the body up to a lip, its two edges curving alike.
    spout = ([(px - 70, py + 30)] + cubic((px - 70, py + 30), (px - 112, py + 20), (px - 118, py - 24), (px - 140, py - 52))
             + [(px - 128, py - 60)] + cubic((px - 128, py - 60), (px - 108, py - 34), (px - 104, py - 6), (px - 72, py - 12)))
    canvas.fill([clockwise(spout)], hex_colour("#2A7069"))
    canvas.fill([ellipse(px, py, 84, 62)], Vertical(py - 62, hex_colour("#3C8C83"), py + 62, hex_colour("#1F5A55")))
    canvas.fill([rect(px - 80, py - 6, 160, 10)], hex_colour("#E2AA32"), 0.9)
    canvas.fill([ellipse(px, py - 58, 46, 12)], hex_colour("#2A7069"))
    canvas.fill([ellipse(px, py - 72, 12, 10)], hex_colour("#E2AA32"))
    canvas.fill([ellipse(px - 36, py - 26, 14, 26)], WHITE, 0.18)
    steam(canvas, 416, 168, 54, 8, 0.45)
    cup(canvas, 420, 184, 76, hex_colour("#C2452D"))
    return canvas.png()


# --- the bicycle workshop --------------------------------------------------------------

def bicycle(canvas, x, y, size, colour, wheel, spokes=False):
    """A bicycle side view; (x, y) is the rear axle, size the distance between the axles."""
    r = size * 0.4
    rear, front = (x, y), (x + size, y)
    crank = (x + size * 0.4, y)
    seat = (x + size * 0.3, y - size * 0.52)
    head = (x + size * 0.82, y - size * 0.5)
    for cx, cy in (rear, front):
        canvas.fill(ring(cx, cy, r, r - size * 0.055), wheel)
        if spokes:
            for k in range(12):
                angle = math.pi * k / 6
                canvas.fill(stroke([(cx, cy), (cx + (r - 3) * math.cos(angle), cy + (r - 3) * math.sin(angle))], 1.2),
                            wheel, 0.7)
        canvas.fill([circle(cx, cy, size * 0.04)], wheel)
    width = size * 0.06
    canvas.fill(stroke([rear, crank, seat, rear], width, closed=True), colour)
    canvas.fill(stroke([seat, head, crank], width), colour)
    canvas.fill(stroke([head, front], width), colour)
    canvas.fill(stroke([seat, (seat[0] - size * 0.03, seat[1] - size * 0.12)], width), colour)
    canvas.fill([rounded_rect(seat[0] - size * 0.14, seat[1] - size * 0.17, size * 0.22, size * 0.07, size * 0.035)],
                wheel)
    canvas.fill(stroke([head, (head[0] - size * 0.02, head[1] - size * 0.12), (head[0] + size * 0.12, head[1] - size * 0.15)],
                       width * 0.9), wheel)
    canvas.fill([circle(crank[0], crank[1], size * 0.09)], colour)
    canvas.fill(stroke([crank, (crank[0] + size * 0.08, crank[1] + size * 0.12)], width * 0.8), wheel)


def gear(cx, cy, outer, inner, teeth):
    points = []
    for i in range(teeth * 4):
        angle = 2 * math.pi * i / (teeth * 4)
        radius = outer if i % 4 in (1, 2) else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return [points, list(reversed(circle(cx, cy, inner * 0.45)))]


def wrench(cx, cy, length, width, turn):
    c, s = math.cos(turn), math.sin(turn)

    def place(points):
        return [(cx + px * c - py * s, cy + px * s + py * c) for px, py in points]

    handle = place(rounded_rect(-length / 2, -width / 2, length, width, width / 2))
    jaw = place(circle(length / 2, 0, width * 1.25))
    notch = place([(length / 2 - width * 0.2, -width * 0.45), (length / 2 + width * 1.5, -width * 0.45),
                   (length / 2 + width * 1.5, width * 0.45), (length / 2 - width * 0.2, width * 0.45)])
    return [clockwise(handle), clockwise(jaw)], clockwise(notch)


def bike_icon():
    canvas = Canvas(ICON, ICON)
    canvas.fill([rect(0, 0, ICON, ICON)], Vertical(0, hex_colour("#F09A4A"), ICON, hex_colour("#C8582A")))
    canvas.fill([circle(64, 64, 50)], WHITE, 0.12)
    bicycle(canvas, 30, 80, 68, WHITE, hex_colour("#2A1C16"))
    return canvas.png()


def bike_main():
    canvas = Canvas(MAIN_W, MAIN_H)
    canvas.fill([rect(0, 0, MAIN_W, MAIN_H)], Vertical(0, hex_colour("#3B4A57"), MAIN_H, hex_colour("#222C35")))
    # A pegboard wall.
    holes = [circle(x, y, 2.2) for y in range(18, 250, 24) for x in range(18 + (y // 24 % 2) * 12, MAIN_W, 24)]
    canvas.fill(holes, hex_colour("#161D24"), 0.6)
    canvas.fill([rect(0, 262, MAIN_W, 52)], Vertical(262, hex_colour("#5A4636"), MAIN_H, hex_colour("#33261C")))
    canvas.fill([ellipse(236, 266, 170, 10)], (0, 0, 0), 0.3)
    glow(canvas, 236, 150, 260, hex_colour("#F6C26B"), 0.16)
    bicycle(canvas, 136, 206, 200, hex_colour("#E8833A"), hex_colour("#15191E"), spokes=True)
    canvas.fill(gear(488, 96, 46, 38, 12), hex_colour("#C7CED6"))
    canvas.fill(gear(532, 156, 26, 21, 9), hex_colour("#9AA4B0"))
    handle, notch = wrench(470, 214, 110, 14, -0.5)
    canvas.fill(handle, hex_colour("#D8DEE4"))
    canvas.fill([notch], hex_colour("#2B3641"))
    return canvas.png()


# --- Quietpage -------------------------------------------------------------------------

def book_icon():
    canvas = Canvas(ICON, ICON)
    canvas.fill([rect(0, 0, ICON, ICON)], Vertical(0, hex_colour("#4A4FA8"), ICON, hex_colour("#272A66")))
    cx, top, bottom = 64, 40, 94
    canvas.fill([ellipse(cx, bottom + 6, 50, 6)], (0, 0, 0), 0.25)
    for side in (-1, 1):
        outer = cx + side * 46
        page = ([(cx, top + 6)] + cubic((cx, top + 6), (cx + side * 14, top - 4), (cx + side * 32, top - 4),
                                        (outer, top + 2)) + [(outer, bottom)] +
                cubic((outer, bottom), (cx + side * 32, bottom - 6), (cx + side * 14, bottom - 6), (cx, bottom + 4)))
        canvas.fill([clockwise(page)], hex_colour("#D9CFB8"))
        # The top leaf, a little narrower and higher, shows the stack of pages under it.
        canvas.fill([clockwise([(cx + (x - cx) * 0.94, y - 3) for x, y in page])], CREAM)
        for k in range(4):
            y = top + 14 + k * 10
            canvas.fill(stroke([(cx + side * 10, y), (cx + side * 36, y - 2)], 2.4), hex_colour("#B9AE98"))
    canvas.fill([[(cx + 18, top - 2), (cx + 28, top - 2), (cx + 28, top + 30), (cx + 23, top + 24),
                  (cx + 18, top + 30)]], hex_colour("#C62828"))
    return canvas.png()


# --- the ad-choices mark ---------------------------------------------------------------

def adchoices():
    """A small "i" in a triangle pointing right, on a transparent background."""
    canvas = Canvas(40, 40, (0.04, 0.62, 0.8), alpha=True)
    blue = hex_colour("#0A9ECC")
    triangle = [(8, 5), (34, 20), (8, 35)]
    canvas.fill(stroke(triangle, 4.0, closed=True) + [clockwise(triangle)], blue)
    canvas.fill([circle(15.5, 13.5, 2.4)], WHITE)
    canvas.fill(stroke([(15.5, 19), (15.5, 27.5)], 4.0), WHITE)
    return canvas.png()


def pictures():
    """[(file name, bytes)] of the feed and its pictures."""
    return [
        ("feed.json", feed().encode("utf-8")),
        ("tea_icon.png", tea_icon()),
        ("tea_main.png", tea_main()),
        ("bike_icon.png", bike_icon()),
        ("bike_main.png", bike_main()),
        ("book_icon.png", book_icon()),
        ("adchoices.png", adchoices()),
    ]
