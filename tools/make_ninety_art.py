#!/usr/bin/env python3
"""Makes the 90-ball art: the three rooms' atlases (UK1 to UK3), the balls (UKBalls), the rivals' pictures
(ProfileIcons), the 90-ball parts of the Common atlas (plates, badges, displays, the jackpot dialog's picture) and
the lobby's 90-ball rooms (SceneIcons uk_*, Background uk_bg_*). The sprites are committed; nothing in the build
runs this. Its random generator has a fixed seed, so a run gives the same art every time.

Usage: tools/make_ninety_art.py [--out DIR]   (default: the assets folder next to this script)"""
import argparse
import math
import os
import random

# The palette of assets/README.md.
NIGHT, PLUM, ROSE, INK, SHADE = '#2B1B5A', '#5B2A86', '#E0457B', '#1E1240', '#0B0620'
CREAM, CREAM2 = '#FFFBF2', '#FFEFD6'
GOLD1, GOLD2, GOLD3, SOFT = '#FFE08A', '#F5B82E', '#C48614', '#FFE9A8'
MINT1, MINT2 = '#3CC97C', '#178A4A'
VIOLET1, VIOLET2 = '#7E70EC', '#4535B8'

# Each room's look: its sky, its accent, the card's header, the mark of a called number and the number on it.
ROOMS = {
    1: dict(sky=(NIGHT, '#1F5E8C', '#2DB3A0'), accent='#2DB3A0', head=('#2FB8AC', '#17606E'),
            daub=('#27B3A6', '#13756C'), called='#FFFFFF', rim=('#6FE0D4', '#17837B')),
    2: dict(sky=(NIGHT, PLUM, ROSE), accent=ROSE, head=('#F0649A', '#B8275C'),
            daub=('#F0649A', '#C2276A'), called='#FFFFFF', rim=('#F58DB5', '#B8275C')),
    3: dict(sky=(SHADE, NIGHT, '#7E4AB8'), accent=GOLD2, head=(VIOLET1, VIOLET2),
            daub=(GOLD1, GOLD2), called=INK, rim=(GOLD1, GOLD3)),
}

# The balls by column band (1-18, 19-36, 37-54, 55-72, 73-90).
BANDS = {1: ('#9FC8FF', '#2F7DE1', '#1B4C94'), 2: ('#FFB0B8', '#E23B4E', '#8E1F2E'),
         3: ('#A8F0C4', '#2DB36B', '#176B3E'), 4: ('#FFE9A8', '#F5B82E', '#A86E0A'),
         5: ('#F5A8E0', '#C2369A', '#7A1C60')}


class Svg:
    def __init__(self, w, h):
        self.w, self.h, self.defs, self.body, self.ids = w, h, [], [], 0

    def gid(self):
        self.ids += 1
        return 'g%d' % self.ids

    def linear(self, stops, x1=0, y1=0, x2=0, y2=None):
        i = self.gid()
        y2 = self.h if y2 is None else y2
        s = ''.join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, '' if a == 1 else ' stop-opacity="%g"' % a)
                    for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%g" y1="%g" x2="%g" y2="%g">'
                         '%s</linearGradient>' % (i, x1, y1, x2, y2, s))
        return 'url(#%s)' % i

    def radial(self, stops, cx, cy, r):
        i = self.gid()
        s = ''.join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, '' if a == 1 else ' stop-opacity="%g"' % a)
                    for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%g" cy="%g" r="%g">%s'
                         '</radialGradient>' % (i, cx, cy, r, s))
        return 'url(#%s)' % i

    def add(self, element):
        self.body.append(element)

    def rect(self, x, y, w, h, rx, fill, extra=''):
        self.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s/>' % (x, y, w, h, rx, fill, extra))

    def circle(self, cx, cy, r, fill, extra=''):
        self.add('<circle cx="%g" cy="%g" r="%g" fill="%s"%s/>' % (cx, cy, r, fill, extra))

    def ellipse(self, cx, cy, rx, ry, fill, extra=''):
        self.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s/>' % (cx, cy, rx, ry, fill, extra))

    def path(self, d, fill, extra=''):
        self.add('<path d="%s" fill="%s"%s/>' % (d, fill, extra))

    def text(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (
            self.w, self.h, self.w, self.h)
        defs = '  <defs>\n' + ''.join('    %s\n' % d for d in self.defs) + '  </defs>\n' if self.defs else ''
        return head + defs + ''.join('  %s\n' % b for b in self.body) + '</svg>\n'


def star(cx, cy, r, inner=0.42, points=5, rot=-90):
    pts = []
    for k in range(points * 2):
        a = math.radians(rot + k * 180 / points)
        rr = r if k % 2 == 0 else r * inner
        pts.append('%.1f,%.1f' % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%%s"%%s/>' % ' '.join(pts)


def sparkle(cx, cy, r):
    q = r * 0.25
    return ('M%g %g L%g %g L%g %g L%g %g L%g %g L%g %g L%g %g L%g %g Z' %
            (cx, cy - r, cx + q, cy - q, cx + r, cy, cx + q, cy + q, cx, cy + r, cx - q, cy + q, cx - r, cy, cx - q,
             cy - q))


def stars(svg, rnd, count, x0, y0, x1, y1, color=SOFT):
    g = ['<g fill="%s">' % color]
    for _ in range(count):
        g.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill-opacity="%.2f"/>' %
                 (rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.choice([1.2, 1.6, 2.2]), rnd.uniform(0.4, 0.93)))
    g.append('</g>')
    svg.add(''.join(g))


def ball(svg, cx, cy, r, band, marks=True):
    """A 90-ball ball face: the band's sphere, a white centre, the gloss, and as many rim notches as its band."""
    hi, mid, lo = BANDS[band]
    svg.circle(cx, cy + r * 0.06, r, SHADE, ' fill-opacity="0.3"')
    svg.circle(cx, cy, r, svg.radial([(0, hi, 1), (0.45, mid, 1), (1, lo, 1)], cx - r * 0.28, cy - r * 0.4, r * 1.6),
               ' stroke="%s" stroke-width="%g"' % (lo, max(1.0, r * 0.05)))
    svg.circle(cx, cy + r * 0.04, r * 0.72, '#FFFFFF', ' stroke="%s" stroke-opacity="0.18" stroke-width="%g"' %
               (INK, max(1.0, r * 0.03)))
    gloss = svg.linear([(0, '#FFFFFF', 0.55), (1, '#FFFFFF', 0)], 0, cy - r * 0.9, 0, cy - r * 0.2)
    svg.ellipse(cx - r * 0.18, cy - r * 0.56, r * 0.52, r * 0.26, gloss)
    if marks:
        # The band also shows as notches on the rim, so it is never told by colour alone.
        for k in range(band):
            a = math.radians(90 + (k - (band - 1) / 2) * 16)
            svg.circle(cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a), r * 0.06, '#FFFFFF',
                       ' fill-opacity="0.9"')


def write(out, atlas, name, svg):
    folder = os.path.join(out, 'Atlases', atlas)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + '.svg'), 'w') as f:
        f.write(svg.text())


# --------------------------------------------------------------------------------------------------------------
# Backgrounds

def skyline(svg, room, rnd, w, h, lights=True):
    """The room's motif along the bottom third: a harbour, a rose garden or a palace."""
    if room == 1:
        # A harbour at night: a lighthouse, the quay's houses with lit windows, and the water's reflections.
        base = h * 0.74
        svg.path('M0 %g L0 %g L30 %g L30 %g L58 %g L58 %g L96 %g L96 %g L130 %g L130 %g L168 %g L168 %g L210 %g '
                 'L210 %g L250 %g L250 %g L%g %g L%g %g Z' %
                 (base + 20, base - 40, base - 40, base - 62, base - 62, base - 30, base - 30, base - 78, base - 78,
                  base - 44, base - 44, base - 70, base - 70, base - 36, base - 36, base - 58, w * 0.78, base - 58,
                  w * 0.78, base + 20), '#0B1F3A', ' fill-opacity="0.85"')
        if lights:
            for _ in range(18):
                x = rnd.uniform(6, w * 0.74)
                y = rnd.uniform(base - 60, base - 10)
                svg.rect(x, y, 5, 6, 1, GOLD1, ' fill-opacity="%.2f"' % rnd.uniform(0.5, 0.9))
        tx = w * 0.87
        svg.path('M%g %g L%g %g L%g %g L%g %g Z' % (tx - 16, base + 10, tx - 9, base - 120, tx + 9, base - 120,
                                                    tx + 16, base + 10), '#F2EEF8')
        for k in range(3):
            svg.rect(tx - 14 + k * 1.6, base - 96 + k * 34, 28 - k * 3.2, 10, 2, ROSE)
        svg.rect(tx - 13, base - 138, 26, 20, 4, GOLD1)
        svg.path('M%g %g L%g %g L%g %g Z' % (tx, base - 129, tx - 120, base - 170, tx - 120, base - 90), GOLD1,
                 ' fill-opacity="0.18"')
        water = svg.linear([(0, '#1F5E8C', 0.9), (1, '#0B1F3A', 1)], 0, base + 10, 0, h)
        svg.rect(0, base + 8, w, h - base, 0, water)
        for _ in range(26):
            x = rnd.uniform(0, w)
            y = rnd.uniform(base + 20, h - 10)
            svg.rect(x, y, rnd.uniform(10, 34), 2.2, 1.1, SOFT, ' fill-opacity="%.2f"' % rnd.uniform(0.2, 0.5))
    elif room == 2:
        # A rose garden: rolling hedges with roses and an arbour.
        base = h * 0.72
        svg.path('M0 %g Q%g %g %g %g T%g %g L%g %g L0 %g Z' % (base, w * 0.25, base - 50, w * 0.5, base - 10, w,
                                                            base - 30, w, h, h), '#3A1248')
        svg.path('M0 %g Q%g %g %g %g T%g %g L%g %g L0 %g Z' % (base + 40, w * 0.3, base + 6, w * 0.6, base + 40, w,
                                                            base + 20, w, h, h), '#5E1E5C')
        ax = w * 0.5
        svg.path('M%g %g L%g %g A%g %g 0 0 1 %g %g L%g %g L%g %g L%g %g A%g %g 0 0 0 %g %g L%g %g Z' %
                 (ax - 70, base + 30, ax - 70, base - 60, 70, 70, ax + 70, base - 60, ax + 70, base + 30, ax + 58,
                  base + 30, ax + 58, base - 60, 58, 58, ax - 58, base - 60, ax - 58, base + 30), '#2A0E38')
        for _ in range(34):
            x = rnd.uniform(0, w)
            y = rnd.uniform(base - 40, h - 20)
            r = rnd.uniform(3.5, 7)
            svg.circle(x, y, r, rnd.choice([ROSE, '#F0649A', '#FF8FB5', GOLD1]), ' fill-opacity="%.2f"' %
                       rnd.uniform(0.55, 0.95))
            svg.circle(x - r * 0.25, y - r * 0.25, r * 0.4, '#FFFFFF', ' fill-opacity="0.35"')
        for k in range(9):
            a = math.pi * (0.1 + 0.8 * k / 8)
            svg.circle(ax - 64 * math.cos(a), base - 60 - 64 * math.sin(a) + 4, 6, '#F0649A', ' fill-opacity="0.9"')
    else:
        # A palace hall: golden arches, a floor of tiles and gold confetti.
        base = h * 0.7
        hall = svg.linear([(0, '#3A1F70', 1), (1, '#160C36', 1)], 0, base - 120, 0, h)
        svg.rect(0, base - 110, w, h - base + 110, 0, hall)
        for k in range(4):
            x = 22 + k * (w - 44) / 3
            svg.path('M%g %g L%g %g A36 36 0 0 1 %g %g L%g %g Z' % (x - 36, base + 40, x - 36, base - 70, x + 36,
                                                                   base - 70, x + 36, base + 40), '#0B0620',
                     ' fill-opacity="0.55"')
            svg.path('M%g %g L%g %g A36 36 0 0 1 %g %g L%g %g' % (x - 36, base + 40, x - 36, base - 70, x + 36,
                                                                 base - 70, x + 36, base + 40), 'none',
                     ' stroke="%s" stroke-width="3" stroke-opacity="0.8"' % GOLD2)
            svg.circle(x, base - 110, 5, GOLD1)
        for k in range(8):
            svg.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-opacity="0.18" stroke-width="2"/>' %
                    (w / 2, base + 40, -w + k * w * 3 / 7, h, GOLD1))
        for _ in range(30):
            x = rnd.uniform(0, w)
            y = rnd.uniform(20, base)
            svg.add('<rect x="%.1f" y="%.1f" width="5" height="3" rx="1" fill="%s" fill-opacity="%.2f" '
                    'transform="rotate(%d %.1f %.1f)"/>' % (x, y, rnd.choice([GOLD1, GOLD2, ROSE, '#FFFFFF']),
                                                           rnd.uniform(0.5, 0.9), rnd.randint(0, 180), x, y))


def room_background(room, rnd, lobby):
    svg = Svg(360, 640)
    top, mid, bottom = ROOMS[room]['sky']
    svg.rect(0, 0, 360, 640, 0, svg.linear([(0, top, 1), (0.55, mid, 1), (1, bottom, 1)]))
    stars(svg, rnd, 40, 0, 0, 360, 330)
    svg.circle(180, 470, 260, svg.radial([(0, '#FFFFFF', 0.18), (1, '#FFFFFF', 0)], 180, 470, 260))
    if room == 1:
        svg.circle(300, 110, 24, SOFT)
        svg.circle(310, 104, 21, top)
    elif room == 2:
        svg.circle(64, 120, 26, '#FFD2E2', ' fill-opacity="0.9"')
    else:
        svg.add(star(290, 120, 20) % (GOLD1, ' fill-opacity="0.9"'))
    for (x, y, r) in [(60, 140, 12), (250, 210, 8), (120, 260, 6)]:
        svg.path(sparkle(x, y, r), SOFT, ' fill-opacity="0.9"')
    skyline(svg, room, rnd, 360, 640)
    if lobby:
        # The lobby's row of 90-ball balls rising at the bottom edge.
        for k, band in enumerate(range(1, 6)):
            svg.circle(40 + k * 70, 650, 26, BANDS[band][1], ' fill-opacity="0.3"')
    return svg


# --------------------------------------------------------------------------------------------------------------
# The room's atlas

def card_bg(room):
    """The card: a header band in the room's colour for its serial and badge, and 3 x 9 cream places."""
    c = ROOMS[room]
    svg = Svg(548, 150)
    svg.rect(2, 6, 544, 144, 18, SHADE, ' fill-opacity="0.4"')
    svg.rect(0, 0, 548, 146, 18, svg.linear([(0, c['rim'][0], 1), (1, c['rim'][1], 1)], 0, 0, 0, 146))
    svg.rect(3, 3, 542, 28, 14, svg.linear([(0, c['head'][0], 1), (1, c['head'][1], 1)], 0, 3, 0, 31))
    svg.rect(8, 5, 532, 10, 5, '#FFFFFF', ' fill-opacity="0.2"')
    svg.rect(6, 31, 536, 112, 12, CREAM2)
    # 27 places: 9 columns of 58, rows of 40.
    for r in range(3):
        for col in range(9):
            x = 14 + col * 58
            y = 33 + r * 38 + 2
            svg.rect(x, y, 54, 34, 7, '#FFFFFF', ' stroke="%s" stroke-opacity="0.12" stroke-width="1.5"' % INK)
    return svg


def daub(room):
    """A called number's mark: a round stamp of the room's colour with a white ring."""
    c = ROOMS[room]
    svg = Svg(56, 38)
    svg.rect(1, 1, 54, 36, 8, CREAM2)
    svg.circle(28, 19, 17.5, svg.linear([(0, c['daub'][0], 1), (1, c['daub'][1], 1)], 0, 2, 0, 36),
               ' stroke="#FFFFFF" stroke-width="2"')
    svg.ellipse(24, 11, 9, 4, '#FFFFFF', ' fill-opacity="0.35"')
    return svg


def rail_bg(room):
    c = ROOMS[room]
    svg = Svg(560, 112)
    svg.rect(0, 6, 560, 106, 53, SHADE, ' fill-opacity="0.45"')
    svg.rect(0, 0, 560, 106, 53, svg.linear([(0, c['rim'][0], 1), (1, c['rim'][1], 1)], 0, 0, 0, 106))
    svg.rect(5, 5, 550, 96, 48, svg.linear([(0, '#1A0F3C', 1), (1, NIGHT, 1)], 0, 5, 0, 101))
    svg.circle(53, 53, 50, svg.radial([(0, '#FFFFFF', 0.22), (1, '#FFFFFF', 0)], 53, 53, 50))
    svg.rect(20, 9, 520, 14, 7, '#FFFFFF', ' fill-opacity="0.1"')
    return svg


def count_bg(room):
    c = ROOMS[room]
    svg = Svg(140, 52)
    svg.rect(0, 0, 140, 52, 26, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 52))
    svg.rect(4, 4, 132, 44, 22, svg.linear([(0, c['head'][0], 1), (1, c['head'][1], 1)], 0, 4, 0, 48))
    svg.rect(12, 7, 116, 14, 7, '#FFFFFF', ' fill-opacity="0.2"')
    return svg


def btn_card(room):
    """A card button of the purchase view: a tall cream tile in a gold frame with the room's colour below."""
    c = ROOMS[room]
    svg = Svg(160, 300)
    svg.rect(2, 8, 156, 292, 26, SHADE, ' fill-opacity="0.4"')
    svg.rect(0, 0, 160, 292, 26, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 292))
    svg.rect(5, 5, 150, 282, 22, svg.linear([(0, '#FFFFFF', 1), (1, CREAM2, 1)], 0, 5, 0, 287))
    svg.rect(5, 196, 150, 91, 22, svg.linear([(0, c['head'][0], 1), (1, c['head'][1], 1)], 0, 196, 0, 287))
    svg.rect(5, 196, 150, 24, 0, svg.linear([(0, c['head'][0], 1), (1, c['head'][0], 1)], 0, 196, 0, 220))
    svg.rect(12, 10, 136, 30, 15, '#FFFFFF', ' fill-opacity="0.6"')
    return svg


def card_icon(room):
    """A small 90-ball ticket: three rows of places, some marked, on the room's colour."""
    c = ROOMS[room]
    svg = Svg(120, 110)
    svg.add('<g transform="rotate(-6 60 55)">')
    svg.rect(8, 18, 104, 80, 10, SHADE, ' fill-opacity="0.3"')
    svg.rect(6, 12, 108, 80, 10, svg.linear([(0, c['rim'][0], 1), (1, c['rim'][1], 1)], 0, 12, 0, 92))
    svg.rect(10, 16, 100, 14, 6, svg.linear([(0, c['head'][0], 1), (1, c['head'][1], 1)], 0, 16, 0, 30))
    svg.rect(10, 32, 100, 56, 6, CREAM2)
    marked = {(0, 1), (0, 5), (1, 3), (1, 7), (2, 0), (2, 4), (2, 8)}
    for r in range(3):
        for col in range(9):
            x, y = 12 + col * 10.8, 34 + r * 17.6
            if (r, col) in marked:
                svg.circle(x + 4.8, y + 7.8, 4.6, c['daub'][1])
            else:
                svg.rect(x + 0.6, y + 2, 8.8, 12.5, 2, '#FFFFFF', ' stroke="%s" stroke-opacity="0.2"' % INK)
    svg.add('</g>')
    return svg


def board(room):
    """The prize table's board: cream paper in a gold frame, a stripe behind every other row."""
    c = ROOMS[room]
    svg = Svg(620, 400)
    svg.rect(4, 12, 612, 388, 40, SHADE, ' fill-opacity="0.45"')
    svg.rect(0, 0, 620, 392, 40, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 392))
    svg.rect(8, 8, 604, 376, 34, svg.linear([(0, CREAM, 1), (1, CREAM2, 1)], 0, 8, 0, 384))
    for k in range(4):
        y = 71 + k * 70
        if k % 2 == 0:
            svg.rect(24, y, 572, 62, 16, c['accent'], ' fill-opacity="0.14"')
    return svg


# --------------------------------------------------------------------------------------------------------------
# Common parts

def plate(kind):
    svg = Svg(140, 124)
    svg.rect(2, 5, 136, 119, 18, SHADE, ' fill-opacity="0.35"')
    if kind == 'jackpot':
        svg.rect(0, 0, 140, 120, 18, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 120))
        svg.rect(4, 4, 132, 112, 15, svg.linear([(0, '#FFF3C8', 1), (1, GOLD1, 1)], 0, 4, 0, 116))
        for (x, y) in [(16, 16), (124, 16), (14, 104), (126, 104)]:
            svg.add(star(x, y, 7) % ('#FFFFFF', ' fill-opacity="0.9"'))
    else:
        svg.rect(0, 0, 140, 120, 18, svg.linear([(0, '#9A8CF5', 1), (1, VIOLET2, 1)], 0, 0, 0, 120))
        svg.rect(4, 4, 132, 112, 15, svg.linear([(0, CREAM, 1), (1, CREAM2, 1)], 0, 4, 0, 116))
    svg.circle(70, 34, 29, '#FFFFFF', ' fill-opacity="0.8"')
    return svg


def me_tag():
    svg = Svg(132, 28)
    svg.rect(0, 0, 132, 28, 14, svg.linear([(0, '#F0649A', 1), (1, '#B8275C', 1)], 0, 0, 0, 28))
    svg.rect(6, 3, 120, 9, 4.5, '#FFFFFF', ' fill-opacity="0.25"')
    return svg


def winners_bg():
    svg = Svg(148, 956)
    svg.rect(0, 0, 148, 956, 22, svg.linear([(0, '#1A0F3C', 0.85), (1, NIGHT, 0.75)], 0, 0, 0, 956),
             ' stroke="%s" stroke-opacity="0.7" stroke-width="3"' % GOLD2)
    svg.rect(6, 6, 136, 36, 14, GOLD2, ' fill-opacity="0.25"')
    return svg


def togo(one):
    svg = Svg(140, 28)
    if one:
        svg.rect(0, 0, 140, 28, 14, svg.linear([(0, GOLD1, 1), (1, GOLD3, 1)], 0, 0, 0, 28))
        svg.circle(20, 14, 12, ROSE)
    else:
        svg.rect(0, 0, 140, 28, 14, svg.linear([(0, VIOLET1, 1), (1, VIOLET2, 1)], 0, 0, 0, 28))
        svg.circle(20, 14, 12, INK, ' fill-opacity="0.55"')
    svg.rect(34, 3, 100, 8, 4, '#FFFFFF', ' fill-opacity="0.22"')
    return svg


def dot(on):
    if on:
        svg = Svg(26, 26)
        svg.circle(13, 13, 12, GOLD2, ' stroke="#FFFFFF" stroke-width="2"')
        svg.circle(10, 9, 4, '#FFFFFF', ' fill-opacity="0.6"')
    else:
        svg = Svg(18, 18)
        svg.circle(9, 9, 8, '#FFFFFF', ' fill-opacity="0.35" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="1.5"')
    return svg


def hint():
    """The last number a row needs: a glowing ring around its place (the number inside stays readable)."""
    svg = Svg(56, 38)
    svg.rect(2, 2, 52, 34, 9, 'none', ' stroke="%s" stroke-width="4"' % ROSE)
    svg.rect(5, 5, 46, 28, 6, 'none', ' stroke="%s" stroke-width="2" stroke-opacity="0.8"' % GOLD1)
    return svg


def strip():
    svg = Svg(712, 64)
    svg.rect(0, 0, 712, 64, 32, '#1A0F3C', ' fill-opacity="0.75" stroke="%s" stroke-opacity="0.6" stroke-width="2"'
             % GOLD2)
    for k in range(1, 4):
        svg.add('<line x1="%g" y1="12" x2="%g" y2="52" stroke="%s" stroke-opacity="0.35" stroke-width="2"/>' %
                (k * 178, k * 178, SOFT))
    return svg


def win_banner(kind):
    """The win display on a card: a ribbon for a line, a violet and gold one for the house, a gold one with stars for
    the jackpot."""
    svg = Svg(320, 100)
    face = {'line': ('#F0649A', '#B8275C'), 'house': (VIOLET1, VIOLET2), 'jackpot': (GOLD1, GOLD3)}[kind]
    svg.path('M8 34 L40 30 L40 86 L8 82 L20 58 Z', '#8E1F4E' if kind != 'jackpot' else '#A86E0A')
    svg.path('M312 34 L280 30 L280 86 L312 82 L300 58 Z', '#8E1F4E' if kind != 'jackpot' else '#A86E0A')
    svg.rect(30, 14, 260, 76, 20, SHADE, ' fill-opacity="0.35"')
    svg.rect(30, 8, 260, 76, 20, svg.linear([(0, face[0], 1), (1, face[1], 1)], 0, 8, 0, 84),
             ' stroke="%s" stroke-width="4"' % (GOLD1 if kind != 'line' else '#FFFFFF'))
    svg.rect(42, 12, 236, 20, 10, '#FFFFFF', ' fill-opacity="0.25"')
    if kind != 'line':
        for x in (52, 268):
            svg.add(star(x, 46, 11) % (GOLD1 if kind == 'house' else '#FFFFFF', ''))
    return svg


def jackpot_art():
    """The jackpot dialog's picture: a pot of tickets and coins under rays, with stars."""
    svg = Svg(360, 260)
    rays = svg.radial([(0, GOLD1, 0.55), (1, GOLD1, 0)], 180, 130, 170)
    for k in range(12):
        a = math.radians(k * 30)
        b = math.radians(k * 30 + 12)
        svg.path('M180 130 L%.1f %.1f L%.1f %.1f Z' % (180 + 190 * math.cos(a), 130 + 190 * math.sin(a),
                                                       180 + 190 * math.cos(b), 130 + 190 * math.sin(b)), rays)
    svg.ellipse(180, 232, 120, 18, SHADE, ' fill-opacity="0.3"')
    # The tickets fanned out of the pot.
    for k, angle in enumerate((-34, -14, 8, 28)):
        svg.add('<g transform="rotate(%d 180 150)">' % angle)
        svg.rect(150, 40, 60, 100, 8, svg.linear([(0, '#F7A04B', 1), (1, ROSE, 1)], 0, 40, 0, 140))
        svg.add(star(180, 76, 14) % ('#FFF3E0', ''))
        svg.add('<line x1="156" y1="104" x2="204" y2="104" stroke="#FFF3E0" stroke-width="3" '
                'stroke-dasharray="5 4"/>')
        svg.add('</g>')
    svg.path('M92 140 L268 140 L250 226 Q180 246 110 226 Z', svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1),
                                                                         (1, GOLD3, 1)], 0, 140, 0, 240))
    svg.rect(84, 128, 192, 26, 13, svg.linear([(0, '#FFF3C8', 1), (1, GOLD2, 1)], 0, 128, 0, 154))
    svg.add(star(180, 192, 26) % ('#FFFBF2', ''))
    for (x, y) in [(100, 110), (264, 104), (70, 200), (292, 196)]:
        svg.circle(x, y, 15, svg.radial([(0, GOLD1, 1), (1, GOLD3, 1)], x - 4, y - 5, 20),
                   ' stroke="%s" stroke-width="2"' % GOLD3)
    for (x, y, r) in [(40, 40, 14), (320, 50, 12), (60, 150, 8), (312, 150, 9)]:
        svg.path(sparkle(x, y, r), '#FFFFFF', ' fill-opacity="0.9"')
    return svg


def bonus_bg():
    svg = Svg(420, 110)
    svg.rect(0, 6, 420, 104, 52, SHADE, ' fill-opacity="0.3"')
    svg.rect(0, 0, 420, 104, 52, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 104))
    svg.rect(6, 6, 408, 92, 46, svg.linear([(0, '#FFFFFF', 1), (1, CREAM2, 1)], 0, 6, 0, 98))
    return svg


def left_bg():
    """The backdrop of the balls-left count, so it reads over any part of a room's sky."""
    svg = Svg(150, 116)
    svg.rect(0, 4, 150, 112, 26, SHADE, ' fill-opacity="0.35"')
    svg.rect(0, 0, 150, 112, 26, svg.linear([(0, '#1A0F3C', 0.92), (1, NIGHT, 0.92)], 0, 0, 0, 112),
             ' stroke="%s" stroke-opacity="0.7" stroke-width="3"' % GOLD2)
    return svg


def bet_pill():
    svg = Svg(160, 76)
    svg.rect(0, 4, 160, 72, 36, SHADE, ' fill-opacity="0.35"')
    svg.rect(0, 0, 160, 72, 36, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 72))
    svg.rect(5, 5, 150, 62, 31, svg.linear([(0, '#3A2A7A', 1), (1, NIGHT, 1)], 0, 5, 0, 67))
    return svg


# --------------------------------------------------------------------------------------------------------------
# The lobby's rooms and mode switch

def scene_bg(room):
    c = ROOMS[room]
    svg = Svg(440, 520)
    svg.rect(6, 14, 428, 506, 44, SHADE, ' fill-opacity="0.45"')
    svg.rect(4, 4, 432, 508, 44, svg.linear([(0, GOLD1, 1), (0.5, GOLD2, 1), (1, GOLD3, 1)], 0, 0, 0, 512))
    svg.rect(12, 12, 416, 492, 38, svg.linear([(0, c['head'][0], 1), (1, c['head'][1], 1)], 0, 12, 0, 504))
    svg.rect(20, 16, 400, 40, 20, '#FFFFFF', ' fill-opacity="0.18"')
    svg.rect(30, 34, 380, 320, 28, svg.linear([(0, c['sky'][0], 1), (1, c['sky'][1], 1)], 0, 34, 0, 354))
    svg.rect(30, 34, 380, 320, 28, 'none', ' stroke="%s" stroke-width="3" stroke-opacity="0.8"' % GOLD1)
    # Three balls of the room's bands along the bottom of the frame.
    for k, band in enumerate(((1, 2, 3), (2, 4, 5), (3, 5, 4))[room - 1]):
        ball(svg, 120 + k * 100, 440, 36, band)
    return svg


def scene_icon(room, rnd):
    svg = Svg(400, 300)
    svg.circle(200, 160, 220, svg.radial([(0, '#FFFFFF', 0.25), (1, '#FFFFFF', 0)], 200, 160, 220))
    # The motif stays inside the frame's window, clear of its rounded corners.
    svg.add('<g transform="translate(34 6) scale(0.83 0.94)">')
    skyline(svg, room, rnd, 400, 300, lights=True)
    svg.add('</g>')
    svg.ellipse(200, 272, 170, 22, SHADE, ' fill-opacity="0.35"')
    ball(svg, 200, 150, 74, (1, 5, 4)[room - 1])
    # The white centre carries "90" drawn as shapes: a nine and a zero.
    svg.add('<g fill="none" stroke="%s" stroke-width="9" stroke-linecap="round">' % INK)
    svg.add('<circle cx="180" cy="143" r="14"/><path d="M194 143 L194 158 Q194 178 174 178"/>')
    svg.add('<ellipse cx="222" cy="155" rx="14" ry="23"/>')
    svg.add('</g>')
    for (x, y, r) in [(60, 60, 12), (340, 70, 10), (320, 200, 8)]:
        svg.path(sparkle(x, y, r), SOFT, ' fill-opacity="0.9"')
    return svg


def mode_track():
    svg = Svg(560, 100)
    svg.rect(0, 4, 560, 96, 48, SHADE, ' fill-opacity="0.4"')
    svg.rect(0, 0, 560, 96, 48, svg.linear([(0, GOLD1, 1), (1, GOLD3, 1)], 0, 0, 0, 96))
    svg.rect(4, 4, 552, 88, 44, svg.linear([(0, '#1A0F3C', 1), (1, NIGHT, 1)], 0, 4, 0, 92))
    return svg


def mode_button(on):
    svg = Svg(268, 80)
    if on:
        svg.rect(0, 0, 268, 80, 40, svg.linear([(0, '#F0649A', 1), (1, '#B8275C', 1)], 0, 0, 0, 80))
        svg.rect(12, 6, 244, 24, 12, '#FFFFFF', ' fill-opacity="0.28"')
    else:
        svg.rect(0, 0, 268, 80, 40, '#FFFFFF', ' fill-opacity="0.06"')
    return svg


def tips_bubble():
    """The mode switch's first-use hint: a rose bubble pointing up at the 90-ball button."""
    svg = Svg(480, 120)
    svg.path('M364 2 L382 20 L346 20 Z', GOLD2)
    svg.rect(2, 18, 476, 100, 30, SHADE, ' fill-opacity="0.3"')
    svg.rect(0, 16, 476, 100, 30, svg.linear([(0, GOLD1, 1), (1, GOLD3, 1)], 0, 16, 0, 116))
    svg.rect(4, 20, 468, 92, 26, svg.linear([(0, '#F0649A', 1), (1, '#B8275C', 1)], 0, 20, 0, 112))
    svg.path('M364 8 L378 22 L350 22 Z', '#F0649A')
    return svg


# --------------------------------------------------------------------------------------------------------------
# The rivals' pictures

SKINS = ['#F8D5B8', '#EFC09A', '#D9A07A', '#B97C55', '#8E5A3A', '#6B4028']
HAIRS = ['#3B2314', '#1E1240', '#8A4B22', '#D9A441', '#B8B0C8', '#C2502E', '#5B2A86']
BACKS = ['#2F7DE1', '#E23B4E', '#2DB36B', '#F5B82E', '#C2369A', '#2DB3A0', '#7E70EC', '#F7A04B']
SHIRTS = [CREAM, '#FFE08A', '#9FC8FF', '#A8F0C4', '#F5A8E0', '#FFFFFF', '#D8D2F8']


def portrait(k, rnd):
    svg = Svg(96, 96)
    back = BACKS[k % len(BACKS)]
    skin = SKINS[(k * 5 + 1) % len(SKINS)]
    hair = HAIRS[(k * 3 + k // 7) % len(HAIRS)]
    shirt = SHIRTS[(k * 2 + 1) % len(SHIRTS)]
    style = ['short', 'long', 'bun', 'curly', 'bald', 'pony', 'cap', 'side', 'bob', 'spiky'][k % 10]
    extra = ['', 'glasses', '', 'earrings', 'beard', '', 'glasses', 'freckles', '', 'beard'][(k * 7) % 10]
    svg.circle(48, 48, 46, back, ' stroke="%s" stroke-width="4"' % GOLD1)
    svg.circle(48, 48, 44, svg.radial([(0, '#FFFFFF', 0.35), (1, '#FFFFFF', 0)], 34, 28, 80))
    if style in ('long', 'bob'):
        svg.path('M22 60 C18 30 34 16 48 16 C64 16 80 30 74 60 L74 72 L22 72 Z', hair)
    svg.path('M18 86 C20 68 34 62 48 62 C62 62 76 68 78 86 C70 92 26 92 18 86 Z', shirt, ' fill-opacity="0.95"')
    svg.rect(43, 56, 10, 10, 3, skin)
    svg.circle(48, 44, 20, skin)
    if style == 'short':
        svg.path('M27 44 C25 24 40 18 48 18 C60 18 71 24 69 44 C64 32 56 28 48 28 C40 28 32 32 27 44 Z', hair)
    elif style == 'long':
        svg.path('M26 46 C24 24 40 18 48 18 C60 18 72 24 70 46 C66 34 58 30 48 30 C38 30 30 34 26 46 Z', hair)
    elif style == 'bun':
        svg.circle(48, 16, 9, hair)
        svg.path('M27 42 C27 26 38 21 48 21 C58 21 69 26 69 42 C62 32 56 30 48 30 C40 30 34 32 27 42 Z', hair)
    elif style == 'curly':
        for (x, y) in [(30, 34), (36, 25), (46, 21), (56, 22), (64, 28), (68, 37), (28, 43)]:
            svg.circle(x, y, 7.5, hair)
    elif style == 'bald':
        svg.path('M28 40 C28 34 30 30 32 28 L30 44 Z M68 40 C68 34 66 30 64 28 L66 44 Z', hair)
    elif style == 'pony':
        svg.path('M66 30 C80 34 80 54 72 62 C74 48 70 40 64 36 Z', hair)
        svg.path('M27 42 C26 25 40 19 48 19 C60 19 70 25 69 42 C62 30 54 28 46 28 C38 28 32 32 27 42 Z', hair)
    elif style == 'cap':
        cap = ROSE if back not in (ROSE, '#E23B4E', '#C2369A') else VIOLET2
        svg.path('M30 44 C28 36 30 32 32 30 L34 44 Z M66 44 C68 36 66 32 64 30 L62 44 Z', hair)
        svg.path('M26 38 C26 22 38 16 48 16 C60 16 70 22 70 38 Z', cap)
        svg.ellipse(42, 24, 10, 4, '#FFFFFF', ' fill-opacity="0.35"')
        svg.rect(24, 35, 50, 7, 3.5, cap, ' stroke="%s" stroke-opacity="0.35" stroke-width="1.5"' % INK)
    elif style == 'side':
        svg.path('M27 44 C24 22 44 14 58 20 C66 24 70 32 69 44 C62 30 50 26 36 32 C32 36 29 40 27 44 Z', hair)
    elif style == 'bob':
        svg.path('M26 50 C22 24 40 18 48 18 C60 18 74 24 70 50 C68 36 60 28 48 28 C36 28 28 36 26 50 Z', hair)
    else:
        svg.path('M28 40 L30 22 L36 30 L40 16 L46 28 L52 14 L56 28 L62 18 L64 30 L70 24 L68 40 '
                 'C60 32 36 32 28 40 Z', hair)
    if extra == 'beard':
        svg.path('M30 46 C32 62 40 66 48 66 C56 66 64 62 66 46 C62 54 56 56 48 56 C40 56 34 54 30 46 Z', hair)
    eye = INK
    svg.circle(41, 45, 2.6, eye)
    svg.circle(55, 45, 2.6, eye)
    if extra == 'glasses':
        svg.add('<g fill="none" stroke="%s" stroke-width="2.2"><circle cx="41" cy="45" r="6"/>'
                '<circle cx="55" cy="45" r="6"/><path d="M47 45 L49 45"/></g>' % INK)
    if extra == 'earrings':
        svg.circle(28, 52, 2.6, GOLD2)
        svg.circle(68, 52, 2.6, GOLD2)
    if extra == 'freckles':
        for (x, y) in [(37, 51), (40, 53), (56, 53), (59, 51)]:
            svg.circle(x, y, 1.2, '#8E5A3A', ' fill-opacity="0.7"')
    smile = ['M41 53 C45 57 51 57 55 53', 'M42 54 C45 56 51 56 54 54', 'M41 52 C44 58 52 58 55 52'][k % 3]
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>' % (smile, INK))
    svg.circle(36, 51, 3, ROSE, ' fill-opacity="0.35"')
    svg.circle(60, 51, 3, ROSE, ' fill-opacity="0.35"')
    return svg


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', default=os.path.join(here, '..', 'assets'))
    out = parser.parse_args().out
    rnd = random.Random(90)
    for room in (1, 2, 3):
        atlas = 'UK%d' % room
        write(out, atlas, 'bg', room_background(room, rnd, False))
        write(out, atlas, 'card_bg', card_bg(room))
        write(out, atlas, 'daub', daub(room))
        write(out, atlas, 'rail_bg', rail_bg(room))
        write(out, atlas, 'count_bg', count_bg(room))
        write(out, atlas, 'btn_card', btn_card(room))
        write(out, atlas, 'card_icon', card_icon(room))
        write(out, atlas, 'board', board(room))
        write(out, 'Background', 'uk_bg_%d' % room, room_background(room, rnd, True))
        write(out, 'SceneIcons', 'uk_sceneicon_bg_%d' % room, scene_bg(room))
        write(out, 'SceneIcons', 'uk_sceneicon_%d' % room, scene_icon(room, rnd))
    for band in range(1, 6):
        svg = Svg(128, 128)
        ball(svg, 64, 62, 60, band)
        write(out, 'UKBalls', str(band), svg)
    for k in range(30):
        write(out, 'ProfileIcons', str(k + 1), portrait(k, rnd))
    write(out, 'Common', 'uk_plate', plate('normal'))
    write(out, 'Common', 'uk_plate_jackpot', plate('jackpot'))
    write(out, 'Common', 'uk_me_tag', me_tag())
    write(out, 'Common', 'uk_winners_bg', winners_bg())
    write(out, 'Common', 'uk_togo', togo(False))
    write(out, 'Common', 'uk_togo_one', togo(True))
    write(out, 'Common', 'uk_dot', dot(False))
    write(out, 'Common', 'uk_dot_on', dot(True))
    write(out, 'Common', 'uk_hint', hint())
    write(out, 'Common', 'uk_strip', strip())
    for kind in ('line', 'house', 'jackpot'):
        write(out, 'Common', 'uk_win_' + kind, win_banner(kind))
    write(out, 'Common', 'uk_jackpot_art', jackpot_art())
    write(out, 'Common', 'uk_bonus_bg', bonus_bg())
    write(out, 'Common', 'uk_bet_pill', bet_pill())
    write(out, 'Common', 'uk_left_bg', left_bg())
    write(out, 'SceneIcons', 'lobby_mode_track', mode_track())
    write(out, 'SceneIcons', 'lobby_mode_on', mode_button(True))
    write(out, 'SceneIcons', 'lobby_mode_off', mode_button(False))
    write(out, 'SceneIcons', 'lobby_tips_up', tips_bubble())
    print('wrote the 90-ball art under', os.path.normpath(out))


if __name__ == '__main__':
    main()
