"""Pictures of the settings panel ("Setting" atlas) and of the daily challenge
("DailyChallenge" atlas): switches, three-part selectors, cups, crown, ruby, month tiles,
month labels, day cells and their completion icons."""

import math

from svg import Svg, ellipse_d, num, polygon_d, rounded_rect_d, star_points

BLUE = "#2F80ED"
BLUE_EDGE = "#2067C8"
WHITE_EDGE = "#C5CBD3"


# --- Setting ---------------------------------------------------------------------------

def switch(on):
    """A switch, 120 x 68: a pill track and a round knob (right and blue when on)."""
    svg = Svg(120, 68)
    track = BLUE if on else "#C9CED6"
    edge = BLUE_EDGE if on else "#AEB4BE"
    svg.rect(4, 10, 112, 50, rx=25, fill=track, stroke=edge, stroke_width=2)
    svg.rect(12, 14, 96, 14, rx=7, fill="#FFFFFF", fill_opacity=0.12)
    kx = 91 if on else 29
    for dy, grow, opacity in ((3.0, 1.6, 0.1), (1.6, 0.6, 0.16)):
        svg.circle(kx, 35 + dy, 21 + grow, fill="#000000", fill_opacity=opacity)
    svg.circle(kx, 35, 21, fill=svg.linear(0, 0, 0, 1, [(0, "#FFFFFF"), (1, "#EEF1F4")]), stroke="#D5DAE0",
               stroke_width=1)
    return svg.text()


def selector_part(part, chosen):
    """One part of a three-part selector, 180 x 72. The outer parts round their outer side;
    the chosen part is blue, the others white with a grey edge."""
    svg = Svg(180, 72)
    fill = svg.linear(0, 0, 0, 1, [(0, "#3B8BF2"), (1, "#2A74DB")]) if chosen else "#FFFFFF"
    edge = BLUE_EDGE if chosen else WHITE_EDGE
    x0, y0, x1, y1, r = 1.0, 1.0, 179.0, 71.0, 22.0
    if part == "left":
        d = (f"M{num(x1)} {num(y0)} H{num(x0 + r)} A{num(r)} {num(r)} 0 0 0 {num(x0)} {num(y0 + r)} V{num(y1 - r)} "
             f"A{num(r)} {num(r)} 0 0 0 {num(x0 + r)} {num(y1)} H{num(x1)} Z")
    elif part == "right":
        d = (f"M{num(x0)} {num(y0)} H{num(x1 - r)} A{num(r)} {num(r)} 0 0 1 {num(x1)} {num(y0 + r)} V{num(y1 - r)} "
             f"A{num(r)} {num(r)} 0 0 1 {num(x1 - r)} {num(y1)} H{num(x0)} Z")
    else:
        d = f"M{num(x0)} {num(y0)} H{num(x1)} V{num(y1)} H{num(x0)} Z"
    svg.path(d, fill=fill, stroke=edge, stroke_width=2)
    if chosen:
        svg.rect(8 if part == "left" else 2, 4, 170 if part == "middle" else 164, 22, rx=11, fill="#FFFFFF",
                 fill_opacity=0.14)
    return svg.text()


def setting_pictures():
    out = [("btn_on", switch(True)), ("btn_off", switch(False))]
    for part in ("left", "middle", "right"):
        out.append((f"btn_{part}_blue", selector_part(part, True)))
        out.append((f"btn_{part}_white", selector_part(part, False)))
    return out


# --- DailyChallenge --------------------------------------------------------------------

METALS = {
    # light, mid, dark, edge
    1: ("#F7D2AE", "#D6955E", "#A2643A", "#6E3E1A"),   # bronze
    2: ("#FFFFFF", "#D3D9E0", "#9AA4B0", "#6B7480"),   # silver
    3: ("#FFF4BF", "#F7CB4A", "#D29A22", "#8C6210"),   # gold
}


def cup(level):
    """A trophy, 160 x 180: level 0 is the cup still to be won (a grey outline), 1 bronze,
    2 silver, 3 gold."""
    svg = Svg(160, 180)
    bowl = ("M34 20 H126 V56 C126 88 106 106 80 108 C54 106 34 88 34 56 Z")
    handles = ("M34 30 H22 C13 30 10 38 10 46 C10 62 22 74 38 78 L40 70 C28 66 20 58 20 47 C20 42 22 40 26 40 H34 Z "
               "M126 30 H138 C147 30 150 38 150 46 C150 62 138 74 122 78 L120 70 C132 66 140 58 140 47 "
               "C140 42 138 40 134 40 H126 Z")
    stem = "M72 106 H88 V132 C88 138 96 142 104 144 H56 C64 142 72 138 72 132 Z"
    base = "M44 144 H116 A6 6 0 0 1 122 150 V164 A6 6 0 0 1 116 170 H44 A6 6 0 0 1 38 164 V150 A6 6 0 0 1 44 144 Z"
    plate = "M58 152 H102 V162 H58 Z"
    if level == 0:
        grey = {"fill": "#FFFFFF", "fill_opacity": 0.35, "stroke": "#9AA3AE", "stroke_width": 3,
                "stroke_linejoin": "round"}
        svg.path(handles, **grey)
        svg.path(bowl, **grey)
        svg.path(stem, **grey)
        svg.path(base, **grey)
        svg.path(polygon_d(star_points(80, 58, 18, 7.5, 5)), fill="#9AA3AE", fill_opacity=0.6)
        return svg.text()
    light, mid, dark, edge = METALS[level]
    metal = svg.linear(0, 0, 1, 0, [(0, mid), (0.3, light), (0.6, mid), (1, dark)])
    svg.path("M30 172 H130 C130 176 120 178 80 178 C40 178 30 176 30 172 Z", fill="#000000", fill_opacity=0.15)
    svg.path(handles, fill=mid, stroke=edge, stroke_width=2, stroke_linejoin="round")
    svg.path(stem, fill=metal, stroke=edge, stroke_width=2, stroke_linejoin="round")
    svg.path(base, fill=svg.linear(0, 0, 0, 1, [(0, mid), (1, dark)]), stroke=edge, stroke_width=2)
    svg.path(plate, fill=light, fill_opacity=0.55)
    svg.path(bowl, fill=metal, stroke=edge, stroke_width=2, stroke_linejoin="round")
    svg.path("M34 20 H126 V28 H34 Z", fill=dark, fill_opacity=0.35)
    svg.path("M46 34 C46 66 54 88 70 98 C58 86 54 66 54 34 Z", fill="#FFFFFF", fill_opacity=0.45)
    svg.path(polygon_d(star_points(80, 60, 18, 7.5, 5)), fill=light, stroke=edge, stroke_width=1.5,
             stroke_linejoin="round")
    # Level marks: one to three dots under the star.
    dots = [ellipse_d(80 + (i - (level - 1) / 2) * 10, 86, 3, 3) for i in range(level)]
    svg.path(" ".join(dots), fill=edge)
    return svg.text()


def crown_picture(width=160, height=120, with_ruby=True):
    """The daily challenge crown: five points, pearls, a band of jewels, a ruby in front."""
    svg = Svg(width, height, view=(160, 120))
    svg.path("M18 112 H142 C142 116 120 118 80 118 C40 118 18 116 18 112 Z", fill="#000000", fill_opacity=0.14)
    points = [(14, 98), (14, 44), (40, 70), (58, 26), (80, 58), (102, 26), (120, 70), (146, 44), (146, 98)]
    svg.path(polygon_d(points), fill=svg.linear(0, 0, 0, 1, [(0, "#FFE89A"), (0.55, "#F7C445"), (1, "#DDA02A")]),
             stroke="#8C6210", stroke_width=3, stroke_linejoin="round")
    svg.path("M20 56 L40 74 L58 36 L62 44 L42 82 L20 62 Z", fill="#FFFFFF", fill_opacity=0.35)
    svg.path(rounded_rect_d(12, 84, 136, 24, 6), fill=svg.linear(0, 0, 0, 1, [(0, "#F7CB55"), (1, "#C98D1E")]),
             stroke="#8C6210", stroke_width=3)
    tips = [(14, 44), (58, 26), (102, 26), (146, 44)]
    svg.path(" ".join(ellipse_d(x, y, 7, 7) for x, y in tips), fill="#FFF8E6", stroke="#8C6210", stroke_width=2.5)
    svg.path(" ".join(ellipse_d(x, 96, 5, 5) for x in (36, 124)), fill="#2F6FD6", stroke="#1D4A99", stroke_width=1.5)
    if with_ruby:
        gem(svg, 80, 92, 15)
    else:
        svg.path(ellipse_d(80, 96, 6, 6), fill="#FFF8E6", stroke="#8C6210", stroke_width=2)
    return svg.text()


def gem(svg, cx, cy, r):
    """A faceted ruby seen from the front: a hexagonal table and six shaded facets."""
    outer = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    inner = [(cx + r * 0.52 * math.cos(math.radians(a)), cy + r * 0.52 * math.sin(math.radians(a)))
             for a in range(-90, 270, 60)]
    shades = ["#FF6B7D", "#E8283F", "#B3122A", "#8E0B1F", "#B3122A", "#F0455A"]
    svg.path(polygon_d(outer), fill="#9E0F24")
    for i in range(6):
        svg.path(polygon_d([outer[i], outer[(i + 1) % 6], inner[(i + 1) % 6], inner[i]]), fill=shades[i])
    svg.path(polygon_d(inner), fill="#E3223B")
    svg.path(polygon_d([inner[5], inner[0], (cx, cy)]), fill="#FF8C99", fill_opacity=0.8)
    svg.path(polygon_d(outer), fill="none", stroke="#5E0613", stroke_width=max(1.0, r * 0.1), stroke_linejoin="round")


def ruby():
    svg = Svg(96, 96)
    svg.path(ellipse_d(48, 88, 26, 4), fill="#000000", fill_opacity=0.14)
    gem(svg, 48, 46, 38)
    svg.path(polygon_d(star_points(34, 26, 7, 1.6, 4)), fill="#FFFFFF", fill_opacity=0.9)
    return svg.text()


def cup_tile(red):
    """The month tile behind a cup, 150 x 190: red once a cup is won, grey before."""
    svg = Svg(150, 190)
    top, bottom, edge = ("#E5575C", "#B32D38", "#8E1F29") if red else ("#D5DAE1", "#AEB5BF", "#8E96A1")
    svg.rect(3, 7, 144, 180, rx=18, fill="#000000", fill_opacity=0.14)
    svg.rect(3, 3, 144, 180, rx=18, fill=svg.linear(0, 0, 0, 1, [(0, top), (1, bottom)]), stroke=edge, stroke_width=2)
    svg.rect(11, 11, 128, 164, rx=12, fill="none", stroke="#FFFFFF", stroke_opacity=0.35, stroke_width=2)
    svg.rect(14, 8, 122, 40, rx=14, fill="#FFFFFF", fill_opacity=0.12)
    return svg.text()


def month_label(colour):
    """The month name's ribbon, 140 x 46."""
    fills = {"green": ("#3CC26C", "#24994F", "#1C7A3F"), "blue": ("#4C8FE8", "#2D6CC8", "#21539E")}
    top, bottom, edge = fills[colour]
    svg = Svg(140, 46)
    svg.path("M6 8 H134 L126 23 L134 38 H6 L14 23 Z", fill=svg.linear(0, 0, 0, 1, [(0, top), (1, bottom)]),
             stroke=edge, stroke_width=2, stroke_linejoin="round")
    svg.path("M14 11 H126 L122 18 H18 Z", fill="#FFFFFF", fill_opacity=0.18)
    return svg.text()


def day_cell():
    """A calendar day's background, 64 x 64: plain white, so that the calendar can tint it
    (white when playable, green when selected, a muted green for days to come)."""
    svg = Svg(64, 64)
    svg.circle(32, 32, 30, fill="#FFFFFF")
    return svg.text()


def day_crown(with_ruby):
    """The icon of a completed day, 64 x 48: the crown (with its ruby when the day was won
    on its own date)."""
    return crown_picture(64, 48, with_ruby=with_ruby)


def arrow(direction):
    """A round month-navigation button, 64 x 64."""
    svg = Svg(64, 64)
    svg.circle(32, 34, 28, fill="#000000", fill_opacity=0.12)
    svg.circle(32, 32, 28, fill="#FFFFFF", stroke=WHITE_EDGE, stroke_width=2)
    k = -1 if direction == "left" else 1
    svg.path(f"M{num(32 - 5 * k)} 20 L{num(32 + 7 * k)} 32 L{num(32 - 5 * k)} 44", fill="none", stroke=BLUE,
             stroke_width=5, stroke_linecap="round", stroke_linejoin="round")
    return svg.text()


def progress(fill):
    """The month's progress bar, 400 x 28: its track, or its fill (laid over the track,
    cut to length by the panel)."""
    svg = Svg(400, 28)
    if fill:
        svg.rect(2, 2, 396, 24, rx=12, fill=svg.linear(0, 0, 0, 1, [(0, "#5BD38A"), (1, "#23A257")]))
        svg.rect(10, 4, 380, 8, rx=4, fill="#FFFFFF", fill_opacity=0.3)
    else:
        svg.rect(1, 1, 398, 26, rx=13, fill="#DDE2E8", stroke="#C1C8D1", stroke_width=2)
    return svg.text()


def record_badge():
    """The new-record badge, 120 x 120: a rosette with two ribbon tails (its text is laid over)."""
    svg = Svg(120, 120)
    svg.path("M38 64 L24 112 L40 104 L48 118 L58 74 Z M82 64 L96 112 L80 104 L72 118 L62 74 Z", fill="#C62828",
             stroke="#8E1C1C", stroke_width=2, stroke_linejoin="round")
    svg.path(polygon_d(star_points(60, 52, 46, 38, 16)), fill=svg.linear(0, 0, 0, 1, [(0, "#FFE08A"), (1, "#D99A1E")]),
             stroke="#8C6210", stroke_width=2, stroke_linejoin="round")
    svg.circle(60, 52, 30, fill="#FFF3CF", stroke="#B7831A", stroke_width=2)
    svg.path(polygon_d(star_points(60, 52, 15, 6.5, 5)), fill="#E2A52A")
    return svg.text()


def daily_pictures():
    out = [(f"cup{level}", cup(level)) for level in range(4)]
    out += [
        ("crown", crown_picture()),
        ("ruby", ruby()),
        ("bg_cup_red", cup_tile(True)),
        ("bg_cup_grey", cup_tile(False)),
        ("bg_month_green", month_label("green")),
        ("bg_month_blue", month_label("blue")),
        ("day_cell", day_cell()),
        ("day_crown", day_crown(True)),
        ("day_crown_late", day_crown(False)),
        ("btn_month_prev", arrow("left")),
        ("btn_month_next", arrow("right")),
        ("progress_track", progress(False)),
        ("progress_fill", progress(True)),
        ("record_badge", record_badge()),
    ]
    return out
