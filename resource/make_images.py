#!/usr/bin/env python3
"""Draws the program's pictures: window backgrounds, tool and toolbar buttons,
model pictures, pop-up icons, volume pictures, the drop window's bitmaps and
the icons. Vector shapes and text through cairo (Debian's python3-cairo, the
DejaVu fonts), written as PNG, ICO and GIF by this script itself.

usage: make_images.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

import cairo

WHITE = (255, 255, 255, 255)
NAVY = (31, 54, 104, 255)
PANEL = (226, 236, 240, 255)
LINE = (197, 207, 209, 255)
MASK = (255, 3, 3, 255)
CLEAR = (0, 0, 0, 0)
INK = (38, 42, 48, 255)
AMBER = (246, 168, 20, 255)
INFO_BLUE = (28, 102, 204, 255)
ERROR_RED = (204, 40, 40, 255)
FERRY_GREEN = (40, 150, 120, 255)

FACE = "DejaVu Sans"
HEADER_TOP = (50, 86, 150, 255)
HEADER_HEIGHT = 84
CONFIGURATION_BUTTON_Y = 52


class Canvas:
    """A picture drawn with cairo. Coordinates are in pixels, colours are
    (r, g, b, a) tuples of 0-255."""

    def __init__(self, width, height, colour=CLEAR):
        self.width, self.height = width, height
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
        self.cr = cairo.Context(self.surface)
        self.cr.set_line_join(cairo.LINE_JOIN_ROUND)
        self.cr.set_line_cap(cairo.LINE_CAP_ROUND)
        if colour != CLEAR:
            self.rect(0, 0, width, height, colour)

    # ---- paths and paint

    def source(self, colour):
        self.cr.set_source_rgba(*(v / 255.0 for v in colour))

    def fill(self, colour):
        if colour == CLEAR:
            self.cr.save()
            self.cr.set_operator(cairo.OPERATOR_CLEAR)
            self.cr.fill()
            self.cr.restore()
        else:
            self.source(colour)
            self.cr.fill()

    def stroke(self, colour, width):
        self.source(colour)
        self.cr.set_line_width(width)
        self.cr.stroke()

    def round_rect_path(self, x0, y0, x1, y1, r):
        r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
        cr = self.cr
        cr.new_sub_path()
        cr.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
        cr.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
        cr.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
        cr.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
        cr.close_path()

    def polyline_path(self, points, closed):
        self.cr.move_to(*points[0])
        for p in points[1:]:
            self.cr.line_to(*p)
        if closed:
            self.cr.close_path()

    # ---- shapes

    def rect(self, x0, y0, x1, y1, colour):
        self.cr.rectangle(x0, y0, x1 - x0, y1 - y0)
        self.fill(colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom, r=0):
        gradient = cairo.LinearGradient(0, y0, 0, y1)
        gradient.add_color_stop_rgba(0, *(v / 255.0 for v in top))
        gradient.add_color_stop_rgba(1, *(v / 255.0 for v in bottom))
        if r:
            self.round_rect_path(x0, y0, x1, y1, r)
        else:
            self.cr.rectangle(x0, y0, x1 - x0, y1 - y0)
        self.cr.set_source(gradient)
        self.cr.fill()

    def round_rect(self, x0, y0, x1, y1, r, colour):
        self.round_rect_path(x0, y0, x1, y1, r)
        self.fill(colour)

    def round_frame(self, x0, y0, x1, y1, r, width, colour):
        self.round_rect_path(x0, y0, x1, y1, r)
        self.stroke(colour, width)

    def circle(self, cx, cy, r, colour):
        self.cr.new_sub_path()
        self.cr.arc(cx, cy, r, 0, 2 * math.pi)
        self.fill(colour)

    def ring(self, cx, cy, r, width, colour):
        """A ring whose outer edge is at radius r."""
        self.cr.new_sub_path()
        self.cr.arc(cx, cy, r - width / 2.0, 0, 2 * math.pi)
        self.stroke(colour, width)

    def polygon(self, points, colour):
        self.polyline_path(points, True)
        self.fill(colour)

    def polyline(self, points, width, colour):
        self.polyline_path(points, False)
        self.stroke(colour, width)

    def line(self, x0, y0, x1, y1, width, colour):
        self.polyline([(x0, y0), (x1, y1)], width, colour)

    def text_extent(self, text, size, bold=True, face=FACE):
        self.cr.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                                 cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        self.cr.set_font_size(size)
        return self.cr.text_extents(text)

    def text(self, x, baseline, text, colour, size, bold=True, face=FACE):
        self.text_extent(text, size, bold, face)
        self.cr.move_to(x, baseline)
        self.cr.text_path(text)
        self.fill(colour)

    def centred_text(self, cx, cy, text, colour, size, bold=True, face=FACE):
        """Text whose ink is centred on (cx, cy)."""
        e = self.text_extent(text, size, bold, face)
        self.text(cx - e.x_bearing - e.width / 2.0, cy - e.y_bearing - e.height / 2.0, text, colour, size,
                  bold, face)

    # ---- pixels

    def rgba(self):
        """The pixels as (r, g, b, a) lists, row by row, not premultiplied."""
        self.surface.flush()
        data = self.surface.get_data()
        stride = self.surface.get_stride()
        little = sys.byteorder == "little"
        out = []
        for y in range(self.height):
            row = data[y * stride:y * stride + 4 * self.width]
            for x in range(0, 4 * self.width, 4):
                if little:
                    b, g, r, a = row[x], row[x + 1], row[x + 2], row[x + 3]
                else:
                    a, r, g, b = row[x], row[x + 1], row[x + 2], row[x + 3]
                if 0 < a < 255:
                    r, g, b = (min(255, (v * 255 + a // 2) // a) for v in (r, g, b))
                out.append([r, g, b, a])
        return out

    def png(self, opaque=False):
        channels = 3 if opaque else 4
        pixels = self.rgba()
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for p in pixels[y * self.width:(y + 1) * self.width]:
                raw.extend(p[:channels])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2 if opaque else 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def dib(self):
        """The picture as an icon entry: 32-bit BGRA bottom-up plus an AND mask."""
        pixels = self.rgba()
        head = struct.pack("<IiiHHIIiiII", 40, self.width, self.height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = bytearray()
        for y in reversed(range(self.height)):
            for p in pixels[y * self.width:(y + 1) * self.width]:
                colour.extend((p[2], p[1], p[0], p[3]))
        row_bytes = ((self.width + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(self.height)):
            row = bytearray(row_bytes)
            for x in range(self.width):
                if pixels[y * self.width + x][3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask.extend(row)
        return head + bytes(colour) + bytes(mask)


def ico(canvases):
    entries = b""
    images = b""
    offset = 6 + 16 * len(canvases)
    for c in canvases:
        data = c.dib()
        entries += struct.pack("<BBBBHHII", c.width % 256, c.height % 256, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(canvases)) + entries + images


def shade(colour, factor):
    return tuple(min(255, int(c * factor)) for c in colour[:3]) + (colour[3],)


def scaled(c, x, y, scale):
    """Draws what follows in a coordinate box moved to (x, y) and scaled;
    the caller restores the context."""
    c.cr.save()
    c.cr.translate(x, y)
    c.cr.scale(scale, scale)


# ---- drawings -------------------------------------------------------------

def lodestar_star(c, cx, cy, outer, colour):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else outer * 0.42
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(points, colour)


def main_background():
    c = Canvas(750, 560, PANEL)
    c.vgradient(0, 0, 750, HEADER_HEIGHT, HEADER_TOP, NAVY)
    # The header's right holds the help and close buttons, its lower left
    # the configuration caption.
    lodestar_star(c, 30, 26, 15, (255, 214, 60, 255))
    c.text(52, 35, "Lodestar", WHITE, 22)
    c.rect(0, 84, 750, 86, LINE)
    c.round_rect(270, 92, 736, 262, 6, (240, 246, 248, 255))
    c.round_frame(270.5, 92.5, 735.5, 261.5, 6, 1, LINE)
    c.rect(0, 559, 750, 560, NAVY)
    c.rect(0, 0, 1, 560, NAVY)
    c.rect(749, 0, 750, 560, NAVY)
    return c


def ferry_background():
    c = Canvas(650, 490, PANEL)
    c.vgradient(0, 0, 650, 80, HEADER_TOP, NAVY)
    # The window writes its title at (15, 58); the name stays above it.
    c.circle(34, 28, 19, FERRY_GREEN)
    scaled(c, 15, 9, 38 / 64.0)
    ferry_pictogram(c, WHITE, FERRY_GREEN)
    c.cr.restore()
    c.text(62, 38, "Ferry", WHITE, 22)
    c.rect(0, 80, 650, 82, LINE)
    return c


def corner_button(symbol, colour):
    c = Canvas(24, 24)
    c.round_rect(1, 1, 23, 23, 5, colour)
    c.round_rect(2, 2, 22, 12, 4, (255, 255, 255, 40))
    if symbol == 'X':
        c.line(8, 8, 16, 16, 2.4, WHITE)
        c.line(16, 8, 8, 16, 2.4, WHITE)
    else:
        c.centred_text(12, 12, symbol, WHITE, 15)
    return c


def gear(c, cx, cy, outer, inner, teeth, colour, hole_colour):
    points = []
    for k in range(teeth * 4):
        a = (k - 0.5) * math.pi * 2 / (teeth * 4)
        r = outer if k % 4 in (0, 1) else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(points, colour)
    c.circle(cx, cy, inner * 0.45, hole_colour)


def configuration_icon():
    # The button paints its own light background behind the picture, so the
    # picture carries the strip of the header it stands on.
    c = Canvas(22, 22)
    gear(c, 11, 11, 10, 7.2, 8, WHITE, CLEAR)
    c.cr.set_operator(cairo.OPERATOR_DEST_OVER)
    c.vgradient(0, -CONFIGURATION_BUTTON_Y, 22, HEADER_HEIGHT - CONFIGURATION_BUTTON_Y, HEADER_TOP, NAVY)
    c.cr.set_operator(cairo.OPERATOR_OVER)
    return c


def arrow_down():
    c = Canvas(10, 6)
    c.polygon([(0, 0), (10, 0), (5, 6)], WHITE)
    return c


# Tool pictograms: each draws in a 64 x 64 box, in `ink` on a tile of
# colour `ground` (used for details cut into the ink).

def media_pictogram(c, ink, ground):
    c.ring(32, 32, 20, 4, ink)
    c.polygon([(26, 21), (26, 43), (44, 32)], ink)


def ferry_pictogram(c, ink, ground):
    c.polygon([(12, 38), (52, 38), (45, 49), (19, 49)], ink)
    c.rect(28.5, 23, 35.5, 36, ink)
    c.polygon([(20, 25), (32, 11), (44, 25)], ink)
    c.polyline([(12 + k * 2, 54 + 2.2 * math.sin(k * 0.75)) for k in range(21)], 2.5, ink)


def network_drive_pictogram(c, ink, ground):
    c.round_rect(13, 12, 51, 34, 4, ink)
    c.rect(18, 22, 38, 25, ground)
    c.circle(44, 23.5, 2.5, ground)
    c.rect(30, 34, 34, 44, ink)
    c.rect(12, 43, 52, 47, ink)
    for x in (12, 29, 46):
        c.round_rect(x, 46, x + 6, 53, 1.5, ink)


def shared_folder_pictogram(c, ink, ground):
    c.round_rect(10, 14, 30, 24, 3, ink)
    c.round_rect(10, 19, 54, 50, 4, ink)
    c.line(28, 34, 40, 28, 2.2, ground)
    c.line(28, 34, 40, 41, 2.2, ground)
    for x, y in ((27, 34), (41, 27), (41, 42)):
        c.circle(x, y, 4, ground)


def mule_pictogram(c, ink, ground):
    for side in (-1, 1):
        c.cr.save()
        c.cr.translate(32 + side * 10, 19)
        c.cr.rotate(side * 0.32)
        c.cr.scale(5, 12)
        c.circle(0, 0, 1, ink)
        c.cr.restore()
        c.cr.save()
        c.cr.translate(32 + side * 10, 19)
        c.cr.rotate(side * 0.32)
        c.cr.scale(2, 7.5)
        c.circle(0, 0, 1, ground)
        c.cr.restore()
    c.cr.save()
    c.cr.translate(32, 36)
    c.cr.scale(12, 16)
    c.circle(0, 0, 1, ink)
    c.cr.restore()
    c.cr.save()
    c.cr.translate(32, 48)
    c.cr.scale(11, 8)
    c.circle(0, 0, 1, ink)
    c.cr.restore()
    for x in (26, 38):
        c.circle(x, 33, 2.2, ground)
    for x in (28, 36):
        c.circle(x, 50, 1.8, ground)
    c.polyline([(25, 42.5), (39, 42.5)], 1.5, ground)


def download_pictogram(c, ink, ground):
    c.rect(28, 10, 36, 28, ink)
    c.polygon([(18, 26), (46, 26), (32, 41)], ink)
    c.polyline([(14, 38), (14, 51), (50, 51), (50, 38)], 5, ink)


def peers_pictogram(c, ink, ground):
    nodes = [(32, 14), (14, 46), (50, 46)]
    for i, a in enumerate(nodes):
        b = nodes[(i + 1) % 3]
        c.line(a[0], a[1], b[0], b[1], 3, ink)
    for x, y in nodes:
        c.circle(x, y, 7, ink)
    c.rect(29.5, 24, 34.5, 33, ink)
    c.polygon([(25, 32), (39, 32), (32, 40)], ink)


def blog_pictogram(c, ink, ground):
    c.ring(32, 32, 21, 3.5, ink)
    c.centred_text(32, 33, "W", ink, 27, True, "DejaVu Serif")


def gallery_pictogram(c, ink, ground):
    c.round_rect(10, 14, 54, 50, 4, ink)
    c.round_rect(14, 18, 50, 46, 2, ground)
    c.polygon([(15, 45), (27, 28), (35, 38), (41, 32), (49, 45)], ink)
    c.circle(41, 24, 4, ink)


def health_pictogram(c, ink, ground):
    cr = c.cr
    cr.move_to(32, 52)
    cr.curve_to(8, 36, 10, 10, 32, 21)
    cr.curve_to(54, 10, 56, 36, 32, 52)
    cr.close_path()
    c.fill(ink)
    c.polyline([(15, 33), (24, 33), (28, 25), (33, 42), (37, 29), (40, 33), (49, 33)], 3, ground)


def dropbox_pictogram(c, ink, ground):
    c.polygon([(14, 32), (50, 32), (50, 53), (14, 53)], ink)
    c.polygon([(14, 32), (8, 25), (22, 25), (26, 32)], ink)
    c.polygon([(50, 32), (56, 25), (42, 25), (38, 32)], ink)
    c.rect(29, 7, 35, 20, ink)
    c.polygon([(23, 19), (41, 19), (32, 29)], ink)
    c.rect(24, 38, 40, 41, ground)


def cloud_pictogram(c, ink, ground):
    c.circle(22, 37, 9, ink)
    c.circle(34, 29, 13, ink)
    c.circle(45, 37, 9, ink)
    c.round_rect(13, 36, 54, 46, 5, ink)
    c.ring(33, 31, 5.5, 2.2, ground)
    c.round_rect(27, 32, 39, 42, 1.5, ground)
    c.circle(33, 36, 1.5, ink)


TOOLS = [  # stem, colour, pictogram
    ("mediaplay", (52, 120, 200), media_pictogram), ("ferry", (40, 150, 120), ferry_pictogram),
    ("networkdrive", (90, 100, 180), network_drive_pictogram),
    ("sharedfolder", (214, 150, 30), shared_folder_pictogram),
    ("emule", (120, 90, 160), mule_pictogram), ("pyload", (60, 140, 60), download_pictogram),
    ("btdownload", (200, 90, 50), peers_pictogram), ("wordpress", (40, 100, 140), blog_pictogram),
    ("gallery", (180, 70, 120), gallery_pictogram), ("smart", (200, 60, 70), health_pictogram),
    ("dropbox", (30, 110, 220), dropbox_pictogram), ("skyvault", (70, 160, 210), cloud_pictogram),
]


def tool_tile(colour, pictogram, hover):
    c = Canvas(64, 64)
    base = colour + (255,)
    if hover:
        c.round_rect(0, 0, 64, 64, 13, (255, 196, 50, 255))
        base = shade(base, 1.12)
    c.vgradient(3, 3, 61, 61, shade(base, 1.12), shade(base, 0.88), 10)
    c.round_rect(5, 5, 59, 28, 9, (255, 255, 255, 36))
    scaled(c, 32 - 32 * 0.84, 32 - 32 * 0.84, 0.84)
    pictogram(c, WHITE, shade(base, 1.0))
    c.cr.restore()
    return c


# Several models share a picture (the main window maps them), so the pictures
# carry no model name; the window paints the device's name below. Each
# family has its own front; the bays show how many disks a model takes.

def shadow(c, x0, y0, x1, y1, r):
    for k in range(4):
        c.round_rect(x0 + 2 + k * 0.5, y0 + 3 + k * 0.5, x1 + 2 + k * 0.5, y1 + 3 + k * 0.5, r, (0, 0, 0, 18))


def led(c, x, y, colour=(70, 220, 110, 255)):
    c.circle(x, y, 2.2, colour)
    c.circle(x - 0.6, y - 0.6, 0.8, (255, 255, 255, 160))


def compact_front(c, bays):
    """A slim white single-disk case with a light strip."""
    x0, x1 = 38, 82
    shadow(c, x0, 4, x1, 92, 10)
    c.vgradient(x0, 4, x1, 92, (250, 251, 252, 255), (206, 212, 220, 255), 10)
    c.round_frame(x0 + 0.5, 4.5, x1 - 0.5, 91.5, 10, 1, (150, 158, 170, 255))
    c.round_rect(57, 16, 63, 62, 3, (60, 140, 230, 255))
    c.round_rect(58, 17, 60, 61, 1, (170, 215, 255, 200))
    c.ring(60, 76, 5, 1.6, (120, 128, 140, 255))
    c.line(60, 72.5, 60, 76, 1.6, (120, 128, 140, 255))


def desktop_front(c, bays):
    """The black desktop case: one vertical tray per disk, lights on the right."""
    width = 26 + 22 * bays
    x0 = (120 - width) / 2.0
    shadow(c, x0, 6, x0 + width, 90, 6)
    c.vgradient(x0, 6, x0 + width, 90, (78, 84, 94, 255), (40, 44, 50, 255), 6)
    for b in range(bays):
        bx = x0 + 6 + b * 22
        c.vgradient(bx, 12, bx + 19, 84, (58, 62, 70, 255), (30, 33, 38, 255), 2)
        c.round_frame(bx + 0.5, 12.5, bx + 18.5, 83.5, 2, 1, (100, 108, 120, 255))
        for k in range(6):
            c.line(bx + 5, 22 + k * 4, bx + 14, 22 + k * 4, 1, (90, 96, 106, 255))
        c.round_rect(bx + 4, 70, bx + 15, 76, 2, (150, 158, 170, 255))
    for k in range(3):
        led(c, x0 + width - 8, 18 + k * 9, (70, 220, 110, 255) if k < 2 else (70, 160, 255, 255))
    c.circle(x0 + width - 8, 78, 3.5, (150, 158, 170, 255))


def cube_front(c, bays):
    """The white cube: a glossy door over the disk slots, a round power key."""
    shadow(c, 20, 10, 100, 90, 8)
    c.vgradient(20, 10, 100, 90, (252, 252, 253, 255), (214, 219, 226, 255), 8)
    c.round_frame(20.5, 10.5, 99.5, 89.5, 8, 1, (150, 158, 170, 255))
    c.round_rect(28, 18, 92, 66, 4, (226, 231, 238, 255))
    for b in range(bays):
        y = 26 + b * 18 if bays > 1 else 35
        c.round_rect(34, y, 86, y + 12, 2, (180, 188, 198, 255))
        c.rect(38, y + 5, 70, y + 7, (120, 128, 140, 255))
        led(c, 80, y + 6)
    c.circle(60, 78, 5, (60, 140, 230, 255))
    c.circle(60, 78, 2.4, (250, 251, 252, 255))


def tower_front(c, bays):
    """The four-disk tower: a display on top, one horizontal tray per disk."""
    shadow(c, 26, 2, 94, 94, 6)
    c.vgradient(26, 2, 94, 94, (84, 90, 100, 255), (38, 42, 48, 255), 6)
    c.round_rect(34, 8, 76, 20, 2, (30, 70, 80, 255))
    c.rect(37, 12, 60, 14, (120, 230, 220, 255))
    c.rect(37, 16, 52, 17.5, (120, 230, 220, 255))
    led(c, 84, 12)
    c.circle(84, 19, 2.6, (150, 158, 170, 255))
    for b in range(bays):
        y = 26 + b * 16.5
        c.vgradient(32, y, 88, y + 14, (62, 66, 74, 255), (32, 35, 40, 255), 2)
        c.round_frame(32.5, y + 0.5, 87.5, y + 13.5, 2, 1, (104, 112, 124, 255))
        c.round_rect(36, y + 5, 56, y + 9, 2, (150, 158, 170, 255))
        led(c, 82, y + 7, (70, 160, 255, 255))


def rack_front(c, bays):
    """The rack unit: a wide low case with mounting ears, trays side by side."""
    y0, y1 = 26, 72
    shadow(c, 2, y0, 118, y1, 3)
    c.vgradient(2, y0, 118, y1, (200, 206, 214, 255), (150, 158, 168, 255), 3)
    for x in (2, 108):
        c.rect(x, y0, x + 10, y1, (120, 128, 140, 255))
        c.circle(x + 5, y0 + 8, 2, (60, 64, 72, 255))
        c.circle(x + 5, y1 - 8, 2, (60, 64, 72, 255))
    width = (92 - 3 * (bays - 1)) / bays
    for b in range(bays):
        x = 14 + b * (width + 3)
        c.vgradient(x, y0 + 6, x + width, y1 - 6, (70, 76, 86, 255), (36, 40, 46, 255), 2)
        c.round_rect(x + 3, y1 - 14, x + width - 3, y1 - 10, 1.5, (160, 168, 178, 255))
        led(c, x + width - 5, y0 + 11)


FAMILIES = {"compact": compact_front, "desktop": desktop_front, "cube": cube_front,
            "tower": tower_front, "rack": rack_front}

MODELS = [  # file stem, family, disk bays
    ("avocet11", "compact", 1), ("avocet11plus", "compact", 1), ("avocet12", "compact", 1),
    ("avocet13", "compact", 1),
    ("avocet21s", "desktop", 2), ("avocet22", "desktop", 2), ("avocet22s", "desktop", 2),
    ("avocet23", "desktop", 2), ("avocet23v2", "desktop", 2),
    ("avocet-31", "cube", 1), ("avocet-32", "cube", 2), ("avocet50", "tower", 4), ("avocet61", "tower", 4),
    ("gull-2", "rack", 2), ("gull-4", "rack", 4),
]


def model_picture(family, bays):
    c = Canvas(120, 96)
    FAMILIES[family](c, bays)
    return c


# One warning sign and one information sign serve every window: the pop-ups
# at 48 pixels, the wizard and the toolkit's message boxes scaled from them.

def warning_sign(c, size):
    s = size / 48.0
    scaled(c, 0, 0, s)
    corners = [(24, 3), (46, 42), (2, 42)]
    c.polyline_path(corners, True)
    c.source(AMBER)
    c.cr.fill_preserve()
    c.stroke(shade(AMBER, 0.78), 3)
    c.polyline([(24, 16), (24, 29)], 5, INK)
    c.circle(24, 36, 3, INK)
    c.cr.restore()


def information_sign(c, size):
    s = size / 48.0
    scaled(c, 0, 0, s)
    c.circle(24, 24, 22, INFO_BLUE)
    c.circle(24, 13.5, 3.6, WHITE)
    c.polygon([(19, 20), (27.5, 20), (27.5, 35), (30, 35), (30, 38.5), (18, 38.5), (18, 35), (20.5, 35),
               (20.5, 23.5), (19, 23.5)], WHITE)
    c.cr.restore()


def error_sign(c, size):
    s = size / 48.0
    scaled(c, 0, 0, s)
    c.circle(24, 24, 22, ERROR_RED)
    c.line(16, 16, 32, 32, 5, WHITE)
    c.line(32, 16, 16, 32, 5, WHITE)
    c.cr.restore()


SIGNS = {"message": information_sign, "warning": warning_sign, "error": error_sign}


def popup_icon(kind):
    c = Canvas(48, 48)
    SIGNS[kind](c, 48)
    return c


def toolbar_icon(kind):
    c = Canvas(20, 20)
    dark = (50, 70, 110, 255)
    green = (40, 140, 60, 255)
    blue = (40, 110, 200, 255)
    if kind == "connect":
        c.line(3, 10, 13, 10, 3, green)
        c.polygon([(11, 4), (18, 10), (11, 16)], green)
    elif kind == "refresh":
        c.cr.arc(10, 10, 6.5, -math.pi * 0.35, math.pi * 1.5)
        c.stroke(blue, 2.6)
        c.polygon([(9, 0.5), (16, 4.5), (9, 8)], blue)
    elif kind == "pause":
        c.round_rect(4.5, 3, 8.5, 17, 1, dark)
        c.round_rect(11.5, 3, 15.5, 17, 1, dark)
    elif kind == "resume":
        c.polygon([(5, 3), (17, 10), (5, 17)], green)
    elif kind == "delete":
        c.line(5, 5, 15, 15, 3, ERROR_RED)
        c.line(15, 5, 5, 15, 3, ERROR_RED)
    elif kind == "folder":
        c.round_rect(2, 4, 10, 9, 1.5, (200, 150, 30, 255))
        c.round_rect(2, 6, 18, 17, 2, (235, 185, 50, 255))
    elif kind == "cleanup":
        c.line(15, 2, 9, 12, 2.5, (140, 100, 60, 255))
        c.polygon([(4, 11), (13, 11), (15, 18), (2, 18)], (220, 170, 40, 255))
        for x in (5, 8.5, 12):
            c.line(x, 13, x - 0.5, 17, 1, (160, 110, 20, 255))
    return c


DISK = (90, 100, 112, 255)
VOLUME = (52, 120, 200, 255)
BLOCK_A = (120, 190, 255, 255)
BLOCK_B = (255, 196, 80, 255)


def disk(c, x, y, colour):
    """A disk with a stripe in the colour of the blocks it holds."""
    c.vgradient(x, y, x + 70, y + 46, shade(DISK, 1.2), shade(DISK, 0.85), 5)
    c.circle(x + 35, y + 23, 16, (176, 184, 194, 255))
    c.ring(x + 35, y + 23, 11, 0.8, (150, 160, 170, 255))
    c.circle(x + 35, y + 23, 3.5, DISK)
    c.line(x + 35, y + 23, x + 56, y + 38, 3, (60, 66, 74, 255))
    c.round_rect(x + 4, y + 38, x + 18, y + 42, 1.5, colour)


def blocks(c, x, y, colours):
    """A row of data blocks inside a volume bar; a pair of colours is one
    block kept on both disks."""
    for k, colour in enumerate(colours):
        bx = x + 5 + k * 15
        if isinstance(colour[0], tuple):
            c.round_rect(bx, y + 8, bx + 12, y + 15, 2, colour[0])
            c.round_rect(bx, y + 15, bx + 12, y + 22, 2, colour[1])
        else:
            c.round_rect(bx, y + 8, bx + 12, y + 22, 2, colour)


# The volume page lays the slot capacities over the top left (x 1-103 and
# 142-244, y 2-32) and the total over the top right (from x 380): the disks
# stand under their slots and the volume under its total.
SLOT_DISKS = ((17, BLOCK_A), (158, BLOCK_B))
VOLUME_LEFT, VOLUME_TOP = 330, 52


def volume_picture(kind):
    """How the disks become volumes, without words: the page writes the sizes
    over the picture in the user's language."""
    c = Canvas(568, 116)
    for x, colour in SLOT_DISKS:
        disk(c, x, 38, colour)
        c.line(x + 35, 86, x + 35, 100, 2, DISK)
    c.line(52, 100, 310, 100, 2, DISK)
    c.line(310, 100, 310, VOLUME_TOP + 15, 2, DISK)
    c.line(310, VOLUME_TOP + 15, VOLUME_LEFT, VOLUME_TOP + 15, 2, DISK)
    x, y = VOLUME_LEFT, VOLUME_TOP
    if kind == "individual":
        for left, colour in ((x, BLOCK_A), (x + 90, BLOCK_B)):
            c.round_rect(left, y, left + 70, y + 30, 5, VOLUME)
            blocks(c, left, y, [colour] * 4)
    elif kind == "raid1":
        # One disk's space, every block on both disks.
        c.round_rect(x, y, x + 160, y + 30, 5, VOLUME)
        blocks(c, x, y, [(BLOCK_A, BLOCK_B)] * 10)
    else:
        c.round_rect(x, y, x + 160, y + 30, 5, VOLUME)
        blocks(c, x, y, {"jbod": [BLOCK_A] * 5 + [BLOCK_B] * 5, "raid0": [BLOCK_A, BLOCK_B] * 5}[kind])
    return c


def bullet():
    c = Canvas(8, 8)
    c.circle(4, 4, 3.2, NAVY)
    return c


def warning_small():
    c = Canvas(20, 20)
    warning_sign(c, 20)
    return c


def loading_frames():
    frames = []
    for f in range(8):
        c = Canvas(32, 32, PANEL)
        for k in range(8):
            a = (k - f) * math.pi / 4
            level = 0.25 + 0.75 * ((8 - k) % 8) / 7.0
            c.circle(16 + 11 * math.cos(a), 16 + 11 * math.sin(a), 3,
                     (int(226 - (226 - 31) * level), int(236 - (236 - 54) * level), int(240 - (240 - 104) * level), 255))
        frames.append(c)
    return frames


def app_icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.vgradient(1 * s, 1 * s, size - 1 * s, size - 1 * s, (50, 86, 150, 255), NAVY, 6 * s)
    lodestar_star(c, size / 2.0, size / 2.0 + 0.5 * s, 12.5 * s, (255, 214, 60, 255))
    return c


def ferry_icon(size):
    c = Canvas(size, size)
    s = size / 64.0
    c.circle(size / 2.0, size / 2.0, 31 * s, FERRY_GREEN)
    scaled(c, 0, 0, s)
    ferry_pictogram(c, WHITE, FERRY_GREEN)
    c.cr.restore()
    return c


def ferry_bucket(busy):
    """The drop window: the mask colour marks what is outside its shape. The
    busy picture is a dark screen: the speed graph runs from x 5 to 64 on a
    base line at y 56, the speed text stands at (40, 10), and a small ferry
    sits right of the graph."""
    c = Canvas(100, 64, MASK)
    # The outline is drawn without antialiasing: the window's shape is
    # either in or out, and a blended edge would leave a red fringe.
    c.cr.set_antialias(cairo.ANTIALIAS_NONE)
    c.round_rect(0, 0, 100, 64, 12, FERRY_GREEN)
    c.cr.set_antialias(cairo.ANTIALIAS_DEFAULT)
    c.vgradient(3, 3, 97, 61, (74, 190, 152, 255), (48, 160, 126, 255), 10)
    if busy:
        c.round_rect(4, 4, 96, 60, 8, (20, 30, 40, 255))
        c.rect(5, 56, 65, 57, (50, 70, 80, 255))
        scaled(c, 66, 24, 0.46)
        ferry_pictogram(c, (74, 190, 152, 255), (20, 30, 40, 255))
        c.cr.restore()
    else:
        scaled(c, 18, -1, 1.0)
        ferry_pictogram(c, WHITE, (60, 175, 140, 255))
        c.cr.restore()
    return c


# ---- output ---------------------------------------------------------------

def write(root, name, data):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def gif(frames, delay):
    """An endlessly looping animated GIF of opaque frames of one size. The
    colours are rounded until they fit one 256-entry palette; the picture data
    use 9-bit codes with a clear code before the table could grow, which any
    decoder reads as plain LZW."""
    pixels = [f.rgba() for f in frames]
    step = 1
    while True:
        quantised = [[tuple(min(255, (v // step) * step) for v in p[:3]) for p in f] for f in pixels]
        palette = sorted(set(c for f in quantised for c in f))
        if len(palette) <= 256:
            break
        step *= 2
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {c: i for i, c in enumerate(palette)}
    width, height = frames[0].width, frames[0].height
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
    out += b"".join(bytes(c) for c in palette)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in quantised:
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", delay) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += b"\x08" + sub_blocks(lzw_codes([index[c] for c in f]))
    return bytes(out + b"\x3B")


def lzw_codes(indices):
    clear, end = 256, 257
    codes = [clear]
    for n, i in enumerate(indices):
        if n and n % 254 == 0:
            codes.append(clear)
        codes.append(i)
    codes.append(end)
    bits, count, packed = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            packed.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        packed.append(bits & 0xFF)
    return packed


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\x00")


def main():
    root = sys.argv[1]
    pictures = {
        "main_bg.png": (main_background(), True),
        "ferry_bg.png": (ferry_background(), True),
        "hk_help.png": (corner_button('?', (52, 96, 170, 255)), False),
        "hk_close.png": (corner_button('X', (190, 50, 50, 255)), False),
        "ferry_hk_close.png": (corner_button('X', (190, 50, 50, 255)), False),
        "i_configuration.png": (configuration_icon(), False),
        "arrow_down.png": (arrow_down(), False),
        "dot.png": (bullet(), False),
        "i_warning.png": (warning_small(), False),
        "icons/Ferry/Ferry.png": (ferry_bucket(False), True),
        "icons/Ferry/Ferry_working.png": (ferry_bucket(True), True),
    }
    for stem, colour, pictogram in TOOLS:
        pictures["tool/%s.png" % stem] = (tool_tile(colour, pictogram, False), False)
        pictures["tool/%s_on.png" % stem] = (tool_tile(colour, pictogram, True), False)
    for stem, family, bays in MODELS:
        pictures["%s_p.png" % stem] = (model_picture(family, bays), False)
    for kind in ("message", "warning", "error"):
        pictures["popup_i_%s.png" % kind] = (popup_icon(kind), False)
    for kind in ("connect", "refresh", "pause", "resume", "delete", "folder", "cleanup"):
        pictures["toolbar/%s.png" % kind] = (toolbar_icon(kind), False)
    for kind in ("individual", "jbod", "raid0", "raid1"):
        pictures["hdd_%s.png" % kind] = (volume_picture(kind), False)
    for name, (canvas, opaque) in pictures.items():
        write(root, name, canvas.png(opaque))
    write(root, "icons/AppIcon.ico", ico([app_icon(n) for n in (16, 32, 48)]))
    write(root, "icons/Ferry.ico", ico([ferry_icon(n) for n in (16, 32, 48)]))
    write(root, "loading.gif", gif(loading_frames(), 10))


if __name__ == "__main__":
    main()
