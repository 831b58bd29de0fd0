#!/usr/bin/env python3
"""Makes the prize wheel's sprites and its screen template.

The wheel is geometry: 13 equal segments, each prize node placed on its segment's centre line and turned with it,
the dimming mask cut open over the segment under the pointer. This script works it out once and writes:

- assets/Atlases/Common/spin_*.svg: the frame, the rim with its bulbs, the segmented disc, the hub, the pointer,
  the dimming mask, the prize display's backdrop and the spin counter's plate;
- assets/Panels/Peripherals/SpinPanel.json: the screen, with the node names the game looks up.

Segment k sits k * 360/13 degrees counter-clockwise from the pointer (at the top) when the wheel's rotation is 0,
so the wheel turned to -k * 360/13 shows segment k under the pointer. Only Python's standard library is used; the
output is committed and nothing in the build runs this script. From the repository root:

    python3 tools/make_spin_panel.py
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ATLAS = os.path.join(ROOT, "assets", "Atlases", "Common")
TEMPLATE = os.path.join(ROOT, "assets", "Panels", "Peripherals", "SpinPanel.json")

SEGMENTS = 13
STEP = 360.0 / SEGMENTS
DISC = 524          # the turning disc's side
RIM = 600           # the rim around it
FRAME = (700, 1140)  # the panel's frame
# Pastel faces, so the Ink counts read on every segment; five of them round an odd number of segments never
# puts two alike side by side.
FACES = ["#FFF1CC", "#FFD3E2", "#CDEFD9", "#DDD5FF", "#CFE5FF"]
INK = "#1E1240"


def f(x):
    return ("%.2f" % x).rstrip("0").rstrip(".")


def point(cx, cy, r, degrees):
    """The point at `degrees` counter-clockwise from the top, on screen (SVG y points down)."""
    a = math.radians(degrees)
    return cx - r * math.sin(a), cy - r * math.cos(a)


def wedge(cx, cy, r, start, end):
    """A segment from `start` to `end` degrees counter-clockwise (SVG sweep 0 is counter-clockwise on screen)."""
    x0, y0 = point(cx, cy, r, start)
    x1, y1 = point(cx, cy, r, end)
    large = 1 if end - start > 180 else 0
    return "M%s %s L%s %s A%s %s 0 %d 0 %s %s Z" % (f(cx), f(cy), f(x0), f(y0), f(r), f(r), large, f(x1), f(y1))


def write(name, body, width, height):
    with open(os.path.join(ATLAS, name + ".svg"), "w", encoding="utf-8") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                  % (width, height, width, height))
        out.write(body)
        out.write("</svg>\n")


def disc():
    c = DISC / 2
    r = c - 4
    parts = ["  <defs>\n",
             '    <radialGradient id="shade" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">\n' % (f(c), f(c), f(r)),
             '      <stop offset="0.55" stop-color="#FFFFFF" stop-opacity="0"/>\n',
             '      <stop offset="1" stop-color="#5B2A86" stop-opacity="0.22"/>\n',
             "    </radialGradient>\n",
             '    <linearGradient id="gloss" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="%d">\n' % DISC,
             '      <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.28"/>\n',
             '      <stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0"/>\n',
             "    </linearGradient>\n",
             "  </defs>\n",
             '  <circle cx="%s" cy="%s" r="%s" fill="#C48614"/>\n' % (f(c), f(c), f(c))]
    for k in range(SEGMENTS):
        face = FACES[k % len(FACES)]
        parts.append('  <path d="%s" fill="%s"/>\n' % (wedge(c, c, r, k * STEP - STEP / 2, k * STEP + STEP / 2), face))
    parts.append('  <circle cx="%s" cy="%s" r="%s" fill="url(#shade)"/>\n' % (f(c), f(c), f(r)))
    parts.append('  <g stroke="#C48614" stroke-width="4" stroke-linecap="round">\n')
    for k in range(SEGMENTS):
        x0, y0 = point(c, c, 62, k * STEP + STEP / 2)
        x1, y1 = point(c, c, r, k * STEP + STEP / 2)
        parts.append('    <line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' % (f(x0), f(y0), f(x1), f(y1)))
    parts.append("  </g>\n")
    parts.append('  <circle cx="%s" cy="%s" r="%s" fill="none" stroke="#FFE08A" stroke-width="5"/>\n'
                 % (f(c), f(c), f(r - 2)))
    parts.append('  <g fill="#FFF6D0" stroke="#C48614" stroke-width="2">\n')
    for k in range(SEGMENTS):
        x, y = point(c, c, r - 13, k * STEP + STEP / 2)
        parts.append('    <circle cx="%s" cy="%s" r="6"/>\n' % (f(x), f(y)))
    parts.append("  </g>\n")
    parts.append('  <circle cx="%s" cy="%s" r="%s" fill="url(#gloss)"/>\n' % (f(c), f(c), f(r)))
    write("spin_disc", "".join(parts), DISC, DISC)


def rim():
    c = RIM / 2
    parts = ["  <defs>\n",
             '    <linearGradient id="ring" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="%d">\n' % RIM,
             '      <stop offset="0" stop-color="#FFE08A"/>\n',
             '      <stop offset="0.5" stop-color="#F5B82E"/>\n',
             '      <stop offset="1" stop-color="#C48614"/>\n',
             "    </linearGradient>\n",
             '    <radialGradient id="bulb" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="9">\n',
             '      <stop offset="0" stop-color="#FFFFFF"/>\n',
             '      <stop offset="1" stop-color="#FFE08A"/>\n',
             "    </radialGradient>\n",
             '    <radialGradient id="bulbRose" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="9">\n',
             '      <stop offset="0" stop-color="#FFE1EC"/>\n',
             '      <stop offset="1" stop-color="#F0649A"/>\n',
             "    </radialGradient>\n",
             "  </defs>\n",
             '  <circle cx="%s" cy="%s" r="%s" fill="#0B0620" fill-opacity="0.5"/>\n' % (f(c), f(c + 8), f(c - 4)),
             '  <circle cx="%s" cy="%s" r="%s" fill="url(#ring)"/>\n' % (f(c), f(c), f(c - 4)),
             '  <circle cx="%s" cy="%s" r="%s" fill="#8A1E46"/>\n' % (f(c), f(c), f(c - 16)),
             '  <circle cx="%s" cy="%s" r="%s" fill="#2B1B5A" stroke="#8A5A06" stroke-width="3"/>\n'
             % (f(c), f(c), f(DISC / 2 + 2))]
    bulbs = 24
    for i in range(bulbs):
        x, y = point(c, c, c - 23, i * 360.0 / bulbs + 7.5)
        fill = "url(#bulb)" if i % 2 == 0 else "url(#bulbRose)"
        parts.append('  <circle cx="%s" cy="%s" r="8" fill="%s" stroke="#C48614" stroke-width="2"/>\n' % (f(x), f(y), fill))
    parts.append('  <path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" '
                 'stroke-width="6" stroke-linecap="round"/>\n'
                 % (f(c - 200), f(c - 200), f(c - 10), f(c - 10), f(c + 200), f(c - 200)))
    write("spin_rim", "".join(parts), RIM, RIM)


def hub():
    parts = ["  <defs>\n",
             '    <radialGradient id="cap" gradientUnits="userSpaceOnUse" cx="44" cy="40" r="60">\n',
             '      <stop offset="0" stop-color="#FFF6D0"/>\n',
             '      <stop offset="0.5" stop-color="#F5B82E"/>\n',
             '      <stop offset="1" stop-color="#C48614"/>\n',
             "    </radialGradient>\n",
             "  </defs>\n",
             '  <circle cx="56" cy="60" r="50" fill="#0B0620" fill-opacity="0.45"/>\n',
             '  <circle cx="56" cy="56" r="50" fill="url(#cap)" stroke="#8A5A06" stroke-width="3"/>\n',
             '  <circle cx="56" cy="56" r="38" fill="none" stroke="#FFE08A" stroke-width="3"/>\n',
             '  <polygon points="56,24 64,46 87,46 69,60 76,83 56,69 36,83 43,60 25,46 48,46" fill="#E0457B" '
             'stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>\n',
             '  <ellipse cx="46" cy="36" rx="18" ry="8" fill="#FFFFFF" fill-opacity="0.35"/>\n']
    write("spin_hub", "".join(parts), 112, 112)


def pointer():
    parts = ["  <defs>\n",
             '    <linearGradient id="body" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="90">\n',
             '      <stop offset="0" stop-color="#F0649A"/>\n',
             '      <stop offset="1" stop-color="#B8275C"/>\n',
             "    </linearGradient>\n",
             "  </defs>\n",
             '  <path d="M32 90 L8 40 A26 26 0 1 1 56 40 Z" fill="#0B0620" fill-opacity="0.4" '
             'transform="translate(0 3)"/>\n',
             '  <path d="M32 88 L8 38 A26 26 0 1 1 56 38 Z" fill="url(#body)" stroke="#FFE08A" stroke-width="4" '
             'stroke-linejoin="round"/>\n',
             '  <circle cx="32" cy="28" r="11" fill="#FFF6D0" stroke="#C48614" stroke-width="3"/>\n',
             '  <path d="M16 18 Q32 4 48 18" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="4" '
             'stroke-linecap="round"/>\n']
    write("spin_pointer", "".join(parts), 64, 90)


def mask():
    c = DISC / 2
    r = c - 4
    # The whole disc but the segment under the pointer, which stays lit with a gold outline.
    x0, y0 = point(c, c, r, -STEP / 2)
    x1, y1 = point(c, c, r, STEP / 2)
    cut = "M%s %s L%s %s A%s %s 0 1 1 %s %s Z" % (f(c), f(c), f(x0), f(y0), f(r), f(r), f(x1), f(y1))
    parts = ['  <path d="%s" fill="#0B0620" fill-opacity="0.62"/>\n' % cut,
             '  <path d="%s" fill="none" stroke="#FFE08A" stroke-width="6" stroke-linejoin="round"/>\n'
             % wedge(c, c, r, -STEP / 2, STEP / 2)]
    write("spin_mask", "".join(parts), DISC, DISC)


def reward_bg():
    c = DISC / 2
    parts = ["  <defs>\n",
             '    <radialGradient id="glow" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">\n' % (f(c), f(c), f(c)),
             '      <stop offset="0" stop-color="#5B2A86" stop-opacity="0.96"/>\n',
             '      <stop offset="0.7" stop-color="#2B1B5A" stop-opacity="0.94"/>\n',
             '      <stop offset="1" stop-color="#0B0620" stop-opacity="0.9"/>\n',
             "    </radialGradient>\n",
             "  </defs>\n",
             '  <circle cx="%s" cy="%s" r="%s" fill="url(#glow)"/>\n' % (f(c), f(c), f(c - 4))]
    write("spin_reward_bg", "".join(parts), DISC, DISC)


def counter():
    parts = ['  <rect x="0" y="4" width="360" height="60" rx="30" fill="#0B0620" fill-opacity="0.45"/>\n',
             '  <rect x="0" y="0" width="360" height="60" rx="30" fill="#1E1240" stroke="#C48614" stroke-width="4"/>\n',
             '  <rect x="18" y="8" width="324" height="12" rx="6" fill="#FFFFFF" fill-opacity="0.1"/>\n']
    write("spin_counter", "".join(parts), 360, 64)


def frame():
    w, h = FRAME
    parts = ["  <defs>\n",
             '    <linearGradient id="rim" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="%d">\n' % h,
             '      <stop offset="0" stop-color="#FFE08A"/>\n',
             '      <stop offset="0.5" stop-color="#F5B82E"/>\n',
             '      <stop offset="1" stop-color="#C48614"/>\n',
             "    </linearGradient>\n",
             '    <linearGradient id="body" gradientUnits="userSpaceOnUse" x1="0" y1="20" x2="0" y2="%d">\n' % (h - 20),
             '      <stop offset="0" stop-color="#5B2A86"/>\n',
             '      <stop offset="0.6" stop-color="#3A1F6E"/>\n',
             '      <stop offset="1" stop-color="#2B1B5A"/>\n',
             "    </linearGradient>\n",
             '    <linearGradient id="marquee" gradientUnits="userSpaceOnUse" x1="0" y1="6" x2="0" y2="100">\n',
             '      <stop offset="0" stop-color="#F0649A"/>\n',
             '      <stop offset="1" stop-color="#B8275C"/>\n',
             "    </linearGradient>\n",
             '    <linearGradient id="deck" gradientUnits="userSpaceOnUse" x1="0" y1="890" x2="0" y2="1020">\n',
             '      <stop offset="0" stop-color="#4535B8"/>\n',
             '      <stop offset="1" stop-color="#2B1B5A"/>\n',
             "    </linearGradient>\n",
             '    <radialGradient id="halo" gradientUnits="userSpaceOnUse" cx="350" cy="440" r="330">\n',
             '      <stop offset="0" stop-color="#F5B82E" stop-opacity="0.35"/>\n',
             '      <stop offset="1" stop-color="#F5B82E" stop-opacity="0"/>\n',
             "    </radialGradient>\n",
             '    <radialGradient id="bulb" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="9">\n',
             '      <stop offset="0" stop-color="#FFFFFF"/>\n',
             '      <stop offset="1" stop-color="#FFE08A"/>\n',
             "    </radialGradient>\n",
             "  </defs>\n",
             '  <rect x="0" y="10" width="%d" height="%d" rx="52" fill="#0B0620" fill-opacity="0.5"/>\n' % (w, h - 10),
             '  <rect x="0" y="0" width="%d" height="%d" rx="52" fill="url(#rim)"/>\n' % (w, h - 10),
             '  <rect x="18" y="18" width="%d" height="%d" rx="38" fill="url(#body)"/>\n' % (w - 36, h - 46),
             '  <rect x="18" y="18" width="%d" height="%d" rx="38" fill="none" stroke="#8A5A06" stroke-width="3"/>\n'
             % (w - 36, h - 46),
             '  <circle cx="350" cy="440" r="330" fill="url(#halo)"/>\n',
             # the marquee that carries the title
             '  <rect x="105" y="10" width="490" height="94" rx="42" fill="#8A1E46"/>\n',
             '  <rect x="105" y="6" width="490" height="90" rx="42" fill="url(#marquee)" stroke="#FFE08A" '
             'stroke-width="5"/>\n',
             '  <path d="M140 30 Q350 14 560 30" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="8" '
             'stroke-linecap="round"/>\n',
             # the tray of the counter and the multiplier, and the button deck
             '  <rect x="110" y="755" width="480" height="120" rx="30" fill="#1E1240" fill-opacity="0.5"/>\n',
             '  <rect x="30" y="890" width="640" height="130" rx="34" fill="url(#deck)" stroke="#C48614" '
             'stroke-width="4"/>\n',
             '  <rect x="46" y="900" width="608" height="14" rx="7" fill="#FFFFFF" fill-opacity="0.12"/>\n']
    parts.append('  <g fill="url(#bulb)" stroke="#C48614" stroke-width="2">\n')
    for y in range(170, 731, 80):
        parts.append('    <circle cx="28" cy="%d" r="7"/><circle cx="672" cy="%d" r="7"/>\n' % (y, y))
    parts.append("  </g>\n")
    write("spin_frame", "".join(parts), w, h)


# ---- the template ----

def node(name, pos=None, size=None, **extra):
    n = {"name": name}
    if pos is not None:
        n["pos"] = [round(pos[0], 2), round(pos[1], 2)]
    if size is not None:
        n["size"] = list(size)
    n.update(extra)
    return n


def image(sprite, raycast=False):
    d = {"sprite": sprite}
    if not raycast:
        d["raycast"] = False
    return d


def text(value, font, size, color, **extra):
    d = {"text": value, "font": font, "size": size, "color": color}
    d.update(extra)
    return d


def button(name, pos, size, sprite, label_size, children=()):
    return node(name, pos, size, image={"sprite": sprite}, click={},
                widgets={"EventTriggerListener": {}, "UIButtonScale": {}},
                children=[node("txt_label", None, [-24, -24], anchorMin=[0, 0], anchorMax=[1, 1],
                               text=text("", "Fonts/button", label_size, "#FFFFFF", wrap=False))] + list(children))


def segment(k):
    degrees = k * STEP
    radius = 168.0
    a = math.radians(degrees)
    # y points up in the game: the segment's centre line, counter-clockwise from the top.
    pos = (-radius * math.sin(a), radius * math.cos(a))
    return node("item_%d" % (k + 1), pos, [96, 176], rotation=round(degrees, 3), children=[
        node("img_icon", [0, 38], [60, 60], image=image("Common/icon_coin")),
        node("txt_count", [0, -36], [78, 34], text=text("", "Fonts/bold", 24, INK, wrap=False)),
        # The no-prize segment's words run along its centre line, from the rim inwards.
        node("txt_content", [0, 0], [160, 40], rotation=-90.0, active=False,
             text=text("", "Fonts/bold", 22, INK, wrap=False)),
    ])


def multi_reel():
    texts = [node("txt_%d" % (i + 1), [-360 + 120 * i, 0], [110, 80],
                  text=text("x1", "Fonts/bold", 44, INK, wrap=False)) for i in range(6)]
    return node("node_multi", [0, -245], [440, 110], active=False, children=[
        node("img_multi_bg", stretch=True, image=image("ClassicGame/slots_multi_frame")),
        node("node_mask", None, [360, 96], clipChildren=True, children=texts),
    ])


def template():
    wheel = node("node_spin", [0, 130], [RIM, RIM], children=[
        node("img_rim", stretch=True, image=image("Common/spin_rim")),
        node("node_main", None, [DISC, DISC], image=image("Common/spin_disc"),
             children=[segment(k) for k in range(SEGMENTS)]),
        node("img_hub", None, [112, 112], image=image("Common/spin_hub")),
        node("img_mask", None, [DISC, DISC], alpha=0.0, image=image("Common/spin_mask")),
        node("img_pointer", [0, DISC / 2 + 45 - 24], [64, 90], image=image("Common/spin_pointer")),
        node("img_reward_bg", None, [DISC, DISC], alpha=0.0, image=image("Common/spin_reward_bg")),
        node("node_reward", None, [420, 420], active=False, children=[
            node("img_light", None, [440, 440], alpha=0.75, image=image("Common/reward_light")),
            node("node_canvas", None, [400, 400], children=[
                node("img_icon", [0, 50], [150, 150], image=image("Common/icon_coin"), children=[
                    node("img_puzzle", [52, -50], [56, 56], active=False, image=image("Common/icon_puzzle")),
                    node("txt_content", [0, -182], [400, 64], active=False,
                         text=text("", "Fonts/caption", 24, "#FFFFFF")),
                ]),
                # The amount on a plate of its own, so it reads over the light.
                node("img_count_bg", [0, -62], [260, 64], image=image("Common/spin_counter")),
                node("txt_count", [0, -62], [240, 64], text=text("", "Fonts/bold", 48, "#FFE08A", wrap=False)),
            ]),
        ]),
    ])
    main = node("node_main", [0, -10], list(FRAME), children=[
        node("img_frame", stretch=True, image=image("Common/spin_frame")),
        node("txt_title", [0, 518], [430, 64], text=text("", "Fonts/title", 36, "#FFFFFF", wrap=False)),
        wheel,
        node("node_count", [0, -245], [360, 64], children=[
            node("img_bg", stretch=True, image=image("Common/spin_counter")),
            node("txt_title", [-78, 2], [196, 48], text=text("", "Fonts/bold", 28, "#FFE9A8", align="right",
                                                            wrap=False)),
            node("txt_count", [96, 2], [120, 52], text=text("", "Fonts/bold", 36, "#FFFFFF", align="left",
                                                            wrap=False)),
        ]),
        multi_reel(),
        node("node_ads", [0, -385], [640, 110], active=False, children=[
            button("btn_no", [-160, 0], [290, 96], "Common/btn_secondary", 32),
            button("btn_ads", [160, 0], [290, 96], "Common/btn_primary", 32, children=[
                node("img_video", [120, 32], [48, 48], image=image("Common/icon_video")),
            ]),
        ]),
        button("btn_spin", [0, -385], [300, 104], "Common/btn_primary", 36, children=[
            node("img_icon", [128, 34], [52, 52], active=False, image=image("Common/icon_video")),
        ]),
        node("txt_tips", [0, -497], [600, 60], active=False, text=text("", "Fonts/caption", 24, "#FFE9A8")),
        node("btn_close", [302, 520], [88, 88], image={"sprite": "Common/btn_close"}, click={},
             widgets={"EventTriggerListener": {}, "UIButtonScale": {}}),
    ])
    root = {"name": "SpinPanel", "stretch": True, "children": [
        node("img_mask", stretch=True, alpha=0.8, image={"sprite": "Common/mask"}),
        main,
    ]}
    with open(TEMPLATE, "w", encoding="utf-8") as out:
        json.dump(root, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main():
    disc()
    rim()
    hub()
    pointer()
    mask()
    reward_bg()
    counter()
    frame()
    template()


if __name__ == "__main__":
    main()
