#!/usr/bin/env python3
"""Writes the toolbar's pictures into resources/toolbar/: SVG documents for every item state, the MIDI LED, the
preset display, the favourite stars, the tempo control and the popup slider, and one PNG for the load button.

Run it from the repository's root after changing a picture; the files it writes are kept in the repository."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "toolbar")

GROUND = "#24192f"
GROUND_PUSHED = "#0d0318"
SYMBOL = ["#79797a", "#a188b9", "#d5bdef"]
SEPARATOR = "#67507e"
RED = "#e23a3a"

# Capitals as strokes on a grid 4 wide and 6 high (y downwards); each glyph is a list of polylines.
GLYPHS = {
    "A": [[(0, 6), (0, 2), (2, 0), (4, 2), (4, 6)], [(0, 3.5), (4, 3.5)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "I": [[(2, 0), (2, 6)], [(1, 0), (3, 0)], [(1, 6), (3, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 2.5), (3, 6), (4, 0)]],
    "!": [[(2, 0), (2, 4)], [(2, 5.6), (2, 6)]],
    " ": [],
}


def text_path(text, x, y, size):
    """Path data of the text in the stroke capitals: the top-left corner at (x, y), letters `size` high."""
    unit = size / 6.0
    parts = []
    cursor = x
    for ch in text:
        for line in GLYPHS[ch]:
            points = ["%.2f %.2f" % (cursor + px * unit, y + py * unit) for px, py in line]
            parts.append("M" + " L".join(points))
        cursor += 6 * unit
    return " ".join(parts)


def text_width(text, size):
    unit = size / 6.0
    return len(text) * 6 * unit - 2 * unit


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (width, height, width, height, body))


def write(name, content):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(content)


def ground(width, height, state, separator=True):
    parts = ['<rect x="0" y="0" width="%d" height="%d" fill="%s"/>'
             % (width, height, GROUND_PUSHED if state == 2 else GROUND)]
    if separator:
        parts.append('<rect x="%d" y="0" width="1" height="%d" fill="%s"/>' % (width - 1, height, SEPARATOR))
    if state == 2:
        # The selection bar of a pushed button.
        parts.append('<rect x="3" y="%d" width="%d" height="2" fill="%s"/>' % (height - 3, width - 7, SYMBOL[1]))
    return "\n".join(parts)


def stroke(d, colour, width=1.6, fill="none"):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"/>'
            % (d, fill, colour, width))


# Icons of the 38 x 37 buttons: each draws its symbol in a colour.
def icon_undo(c):
    return stroke("M13 13 L9 17 L13 21 M9 17 L22 17 C27 17 29 20 29 23 C29 26 27 28 23 28 L17 28", c, 2.0)


def icon_redo(c):
    return stroke("M25 13 L29 17 L25 21 M29 17 L16 17 C11 17 9 20 9 23 C9 26 11 28 15 28 L21 28", c, 2.0)


def icon_settings(c):
    import math
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append("M%.2f %.2f L%.2f %.2f" % (19 + 7 * math.cos(a), 18.5 + 7 * math.sin(a),
                                               19 + 10 * math.cos(a), 18.5 + 10 * math.sin(a)))
    return (stroke(" ".join(teeth), c, 3.0) + '\n<circle cx="19" cy="18.5" r="7" fill="none" stroke="%s" stroke-width="2"/>'
            % c + '\n<circle cx="19" cy="18.5" r="2.5" fill="%s"/>' % c)


def icon_zoom(c):
    return ('<circle cx="17" cy="16.5" r="7" fill="none" stroke="%s" stroke-width="2"/>\n' % c
            + stroke("M22 21.5 L28 27.5", c, 3.0) + "\n" + stroke("M14 16.5 L20 16.5 M17 13.5 L17 19.5", c, 1.6))


def icon_quality(c, high=False):
    body = stroke("M8 22 L12 22 L12 14 L17 14 L17 24 L22 24 L22 12 L26 12 L26 20 L30 20", c, 1.8)
    if high:
        # The smooth wave of the high-quality factors, with a spark.
        body = stroke("M8 19 C11 8 14 8 16 19 C18 30 21 30 23 19 C25 8 28 8 30 19", c, 1.8)
        body += "\n" + stroke("M29 8 L29 14 M26 11 L32 11", SYMBOL[2], 1.6)
    return body


def icon_midi(c):
    dots = "".join('<circle cx="%.1f" cy="%.1f" r="1.4" fill="%s"/>' % (x, y, c)
                   for x, y in [(13, 13), (15, 9.5), (19, 8), (23, 9.5), (25, 13)])
    return ('<circle cx="19" cy="13" r="9" fill="none" stroke="%s" stroke-width="1.8"/>\n' % c + dots
            + "\n" + stroke("M17 20 L21 20", c, 1.6))


def icon_mpe(c):
    return stroke(text_path("MPE", 7.5, 14, 8), c, 1.6)


def icon_keyboard(c):
    keys = " ".join("M%d 13 L%d 25" % (x, x) for x in (12, 16, 20, 24))
    blacks = "".join('<rect x="%.1f" y="13" width="2.4" height="7" fill="%s"/>' % (x - 1.2, c) for x in (10, 14, 22, 26))
    return ('<rect x="8" y="13" width="22" height="12" rx="1" fill="none" stroke="%s" stroke-width="1.6"/>\n' % c
            + stroke(keys, c, 1.0) + "\n" + blacks)


def icon_panic(c):
    return (stroke("M19 8 L30 28 L8 28 Z", c, 1.8) + "\n" + stroke("M19 14 L19 21", c, 2.2)
            + '\n<circle cx="19" cy="24.5" r="1.3" fill="%s"/>' % c)


def icon_help(c):
    return ('<circle cx="19" cy="18.5" r="10" fill="none" stroke="%s" stroke-width="1.8"/>\n' % c
            + stroke("M15.5 15.5 C15.5 12.5 17 11.5 19 11.5 C21 11.5 22.5 12.8 22.5 14.8 C22.5 17.5 19 17.5 19 20.5",
                     c, 2.0)
            + '\n<circle cx="19" cy="24.5" r="1.3" fill="%s"/>' % c)


def icon_cables(c, on):
    plug = ('<rect x="7" y="22" width="6" height="5" rx="1" fill="%s"/><rect x="25" y="10" width="6" height="5" rx="1" '
            'fill="%s"/>' % (c, c))
    line = stroke("M10 22 C10 8 28 30 28 15", c, 2.2 if on else 1.4)
    if not on:
        line += "\n" + stroke("M9 29 L29 9", c, 1.4)
    return plug + "\n" + line


ICONS = {
    "undo": icon_undo, "redo": icon_redo, "settings": icon_settings, "zoom": icon_zoom, "quality": icon_quality,
    "midi": icon_midi, "mpe": icon_mpe, "keyboard": icon_keyboard, "panic": icon_panic, "help": icon_help,
}


def bubble_button(name, label, width):
    for state in range(3):
        c = SYMBOL[state]
        size = 8
        tw = text_width(label, size)
        body = [ground(width, 37, state, separator=False),
                '<rect x="4" y="9.5" width="%d" height="18" rx="9" fill="none" stroke="%s" stroke-width="1.4"/>'
                % (width - 8, c),
                stroke(text_path(label, (width - tw) / 2.0, 14.5, size), c, 1.4)]
        write("tb_%s_%d.svg" % (name, state), svg(width, 37, "\n".join(body)))


def arrow_button(name, pointsLeft):
    for state in range(3):
        c = SYMBOL[state]
        d = "M17 12 L10 18.5 L17 25" if pointsLeft else "M10 12 L17 18.5 L10 25"
        write("tb_%s_%d.svg" % (name, state),
              svg(27, 37, ground(27, 37, state, separator=False) + "\n" + stroke(d, c, 2.4)))


def main():
    os.makedirs(OUT, exist_ok=True)
    bubble_button("new", "NEW", 70)
    bubble_button("save", "SAVE", 64)
    arrow_button("previous", True)
    arrow_button("next", False)

    for name, draw in ICONS.items():
        for state in range(3):
            write("tb_%s_%d.svg" % (name, state), svg(38, 37, ground(38, 37, state) + "\n" + draw(SYMBOL[state])))
    write("tb_quality_hq.svg", svg(38, 37, ground(38, 37, 0) + "\n" + icon_quality(SYMBOL[0], True)))

    for on in (False, True):
        for state in range(3):
            write("tb_cables_%s_%d.svg" % ("on" if on else "off", state),
                  svg(38, 37, ground(38, 37, state) + "\n" + icon_cables(SYMBOL[state], on)))

    # The update banner: its text between two red marks.
    for state in range(3):
        c = SYMBOL[state]
        label = "UPDATE AVAILABLE!"
        tw = text_width(label, 7)
        body = [ground(131, 37, state),
                '<rect x="4" y="9.5" width="122" height="18" rx="4" fill="none" stroke="%s" stroke-width="1.4"/>' % RED,
                '<circle cx="10" cy="18.5" r="2.5" fill="%s"/>' % RED,
                stroke(text_path(label, 16 + (106 - tw) / 2.0, 15, 7), c, 1.3)]
        write("tb_update_%d.svg" % state, svg(131, 37, "\n".join(body)))

    # The MIDI LED's bars.
    write("tb_led_off.svg", svg(27, 7, '<rect x="0.5" y="1" width="26" height="5" rx="2.5" fill="#4b4b4c"/>'))
    write("tb_led_on.svg", svg(27, 7, '<rect x="0.5" y="1" width="26" height="5" rx="2.5" fill="#22e4f2"/>'))

    # The preset display: a frame around the name field, with the modified marker near its right end.
    fields = ["#79797a", "#a188b9", "#0d0318"]
    for modified in (False, True):
        for state in range(3):
            body = ['<rect x="0" y="0" width="275" height="37" fill="%s"/>' % GROUND,
                    '<rect x="1" y="9" width="273" height="19" rx="3" fill="%s"/>' % fields[state]]
            if modified:
                body.append('<rect x="222" y="12" width="45" height="13" rx="6.5" fill="%s"/>'
                            % ("#d5bdef" if state == 2 else GROUND))
            write("tb_preset_%s_%d.svg" % ("modified" if modified else "normal", state), svg(275, 37, "\n".join(body)))

    # The favourite stars.
    import math
    pts = []
    for i in range(10):
        r = 7 if i % 2 == 0 else 3
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.2f %.2f" % (7.5 + r * math.cos(a), 7.8 + r * math.sin(a)))
    star = "M" + " L".join(pts) + " Z"
    write("tb_star_filled.svg", svg(15, 15, '<path d="%s" fill="#ffd42a"/>' % star))
    write("tb_star_pale.svg", svg(15, 15, '<path d="%s" fill="#fff1a6"/>' % star))
    write("tb_star_outline.svg", svg(15, 15, '<path d="%s" fill="none" stroke="#79797a" stroke-width="1"/>' % star))

    # The tempo control's two backgrounds.
    for state, bar in ((0, "#79797a"), (1, "#a188b9")):
        tw = text_width("TEMPO", 7)
        body = ['<rect x="0" y="0" width="134" height="37" fill="%s"/>' % GROUND,
                '<rect x="11" y="8.5" width="113" height="19" rx="9" fill="%s"/>' % bar,
                '<rect x="70" y="8.5" width="1" height="19" fill="#000000"/>',
                '<rect x="133" y="0" width="1" height="37" fill="%s"/>' % SEPARATOR,
                stroke(text_path("TEMPO", 11 + (59 - tw) / 2.0, 14.5, 7), "#000000", 1.3)]
        write("tb_tempo_%d.svg" % state, svg(134, 37, "\n".join(body)))

    # The popup slider's bar and knob.
    write("popup_slider_bar.svg", svg(121, 33, '<rect x="11" y="14" width="99" height="5" fill="#4e4f4f"/>\n'
                                                '<rect x="11" y="14" width="2" height="5" fill="#f9f7c4"/>\n'
                                                '<rect x="108" y="14" width="2" height="5" fill="#f9f7c4"/>'))
    write("popup_slider_knob.svg", svg(15, 37, '<circle cx="7.5" cy="18.5" r="7.5" fill="#fff200"/>'))

    write_load_png()


def write_load_png():
    """The load button's 39 x 37 bitmap: an open folder on the dark ground."""
    width, height = 39, 37
    ground_rgb = (0x24, 0x19, 0x2f)
    folder = (0x79, 0x79, 0x7a)
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            rgb = ground_rgb
            if x == width - 1:
                rgb = (0x67, 0x50, 0x7e)
            elif 10 <= y <= 12 and 9 <= x <= 17:
                rgb = folder
            elif 12 <= y <= 26 and 9 <= x <= 29 and (y in (12, 26) or x in (9, 29)):
                rgb = folder
            elif 17 <= y <= 26 and 12 + (26 - y) // 3 <= x <= 31 - (26 - y) // 3 and y in (17, 26):
                rgb = folder
            row += bytes(rgb) + b"\xff"
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, "tb_load.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
