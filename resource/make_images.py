#!/usr/bin/env python3
"""Draws the program's pictures: window backgrounds, tool and toolbar buttons,
model pictures, pop-up icons, volume pictures, the drop window's bitmaps and
the icons. Plain shapes and a built-in pixel font, written as PNG, ICO and
GIF by this script itself, so the build needs nothing but Python.

usage: make_images.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

# 5x7 pixel font: each glyph is seven rows of five bits.
FONT = {
    'A': "01110 10001 10001 11111 10001 10001 10001", 'B': "11110 10001 10001 11110 10001 10001 11110",
    'C': "01110 10001 10000 10000 10000 10001 01110", 'D': "11110 10001 10001 10001 10001 10001 11110",
    'E': "11111 10000 10000 11110 10000 10000 11111", 'F': "11111 10000 10000 11110 10000 10000 10000",
    'G': "01110 10001 10000 10111 10001 10001 01111", 'H': "10001 10001 10001 11111 10001 10001 10001",
    'I': "01110 00100 00100 00100 00100 00100 01110", 'J': "00111 00010 00010 00010 00010 10010 01100",
    'K': "10001 10010 10100 11000 10100 10010 10001", 'L': "10000 10000 10000 10000 10000 10000 11111",
    'M': "10001 11011 10101 10101 10001 10001 10001", 'N': "10001 10001 11001 10101 10011 10001 10001",
    'O': "01110 10001 10001 10001 10001 10001 01110", 'P': "11110 10001 10001 11110 10000 10000 10000",
    'Q': "01110 10001 10001 10001 10101 10010 01101", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    'W': "10001 10001 10001 10101 10101 10101 01010", 'X': "10001 10001 01010 00100 01010 10001 10001",
    'Y': "10001 10001 01010 00100 00100 00100 00100", 'Z': "11111 00001 00010 00100 01000 10000 11111",
    '0': "01110 10001 10011 10101 11001 10001 01110", '1': "00100 01100 00100 00100 00100 00100 01110",
    '2': "01110 10001 00001 00010 00100 01000 11111", '3': "11111 00010 00100 00010 00001 10001 01110",
    '4': "00010 00110 01010 10010 11111 00010 00010", '5': "11111 10000 11110 00001 00001 10001 01110",
    '6': "00110 01000 10000 11110 10001 10001 01110", '7': "11111 00001 00010 00100 01000 01000 01000",
    '8': "01110 10001 10001 01110 10001 10001 01110", '9': "01110 10001 10001 01111 00001 00010 01100",
    '-': "00000 00000 00000 11111 00000 00000 00000", '+': "00000 00100 00100 11111 00100 00100 00000",
    '?': "01110 10001 00001 00010 00100 00000 00100", '!': "00100 00100 00100 00100 00100 00000 00100",
    '.': "00000 00000 00000 00000 00000 01100 01100", ' ': "00000 00000 00000 00000 00000 00000 00000",
}

WHITE = (255, 255, 255, 255)
NAVY = (31, 54, 104, 255)
PANEL = (226, 236, 240, 255)
LINE = (197, 207, 209, 255)
TOOLBAR = (197, 206, 211, 255)
MASK = (255, 3, 3, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, width, height, colour=CLEAR):
        self.width, self.height = width, height
        self.pixels = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour, cover=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        if colour[3] == 255 and cover >= 1.0:
            self.pixels[y * self.width + x] = list(colour)
            return
        alpha = colour[3] / 255.0 * cover
        if alpha <= 0:
            return
        p = self.pixels[y * self.width + x]
        out_a = alpha + p[3] / 255.0 * (1 - alpha)
        for i in range(3):
            mixed = colour[i] * alpha + p[i] * p[3] / 255.0 * (1 - alpha)
            p[i] = int(round(mixed / out_a)) if out_a > 0 else 0
        p[3] = int(round(out_a * 255))

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            if colour[3] == 255 or colour == CLEAR:
                row = y * self.width
                self.pixels[row + x0:row + x1] = [list(colour) for _ in range(x0, x1)]
            else:
                for x in range(x0, x1):
                    self.blend(x, y, colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
            self.rect(x0, y, x1, y + 1, c)

    def shape(self, x0, y0, x1, y1, colour, inside):
        """Fills the pixels of a box for which inside(px, py) gives the cover,
        sampled 4x4 per pixel for smooth edges."""
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            for x in range(max(0, int(x0)), min(self.width, int(x1))):
                corners = [inside(x + i, y + j) for i in (0.05, 0.95) for j in (0.05, 0.95)]
                if all(corners):
                    hits = 16
                elif not any(corners) and not inside(x + 0.5, y + 0.5):
                    hits = 0
                else:
                    hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                if hits:
                    self.blend(x, y, colour, hits / 16.0)

    def round_rect(self, x0, y0, x1, y1, r, colour):
        # Only the corners need the shape test; the rest is two plain boxes.
        if colour[3] == 255 and x1 - x0 > 4 * r and y1 - y0 > 4 * r:
            ri = int(math.ceil(r))
            self.rect(x0 + ri, y0, x1 - ri, y1, colour)
            self.rect(x0, y0 + ri, x0 + ri, y1 - ri, colour)
            self.rect(x1 - ri, y0 + ri, x1, y1 - ri, colour)
            for cx0, cy0 in ((x0, y0), (x1 - ri, y0), (x0, y1 - ri), (x1 - ri, y1 - ri)):
                self._round_corner(x0, y0, x1, y1, r, colour, cx0, cy0, ri)
            return
        self._round_corner(x0, y0, x1, y1, r, colour, x0, y0, max(x1 - x0, y1 - y0))

    def _round_corner(self, x0, y0, x1, y1, r, colour, bx, by, size):
        def inside(px, py):
            cx = min(max(px, x0 + r), x1 - r)
            cy = min(max(py, y0 + r), y1 - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.shape(bx, by, min(x1, bx + size), min(y1, by + size), colour, inside)

    def circle(self, cx, cy, r, colour):
        self.shape(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, colour,
                   lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r)

    def ring(self, cx, cy, r, width, colour):
        self.shape(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, colour,
                   lambda px, py: (r - width) ** 2 <= (px - cx) ** 2 + (py - cy) ** 2 <= r * r)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.shape(int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1, colour, inside)

    def line(self, x0, y0, x1, y1, width, colour):
        def inside(px, py):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy)))
            return (px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2 <= (width / 2.0) ** 2
        pad = int(width) + 1
        self.shape(int(min(x0, x1)) - pad, int(min(y0, y1)) - pad,
                   int(max(x0, x1)) + pad + 1, int(max(y0, y1)) + pad + 1, colour, inside)

    def text(self, x, y, text, colour, scale=1):
        for ch in text.upper():
            rows = FONT.get(ch, FONT['?']).split()
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale, colour)
            x += 6 * scale

    def centred_text(self, cx, y, text, colour, scale=1):
        self.text(int(cx - text_width(text, scale) / 2), y, text, colour, scale)

    def png(self, opaque=False):
        channels = 3 if opaque else 4
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for p in self.pixels[y * self.width:(y + 1) * self.width]:
                raw.extend(p[:channels])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2 if opaque else 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))

    def dib(self):
        """The picture as an icon entry: 32-bit BGRA bottom-up plus an AND mask."""
        head = struct.pack("<IiiHHIIiiII", 40, self.width, self.height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = bytearray()
        for y in reversed(range(self.height)):
            for p in self.pixels[y * self.width:(y + 1) * self.width]:
                colour.extend((p[2], p[1], p[0], p[3]))
        row_bytes = ((self.width + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(self.height)):
            row = bytearray(row_bytes)
            for x in range(self.width):
                if self.pixels[y * self.width + x][3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask.extend(row)
        return head + bytes(colour) + bytes(mask)


def text_width(text, scale=1):
    return (6 * len(text) - 1) * scale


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


# ---- drawings -------------------------------------------------------------

def main_background():
    c = Canvas(750, 560, PANEL)
    c.vgradient(0, 0, 750, 84, (44, 78, 140, 255), NAVY)
    c.text(16, 16, "LODESTAR", WHITE, 3)
    c.rect(0, 84, 750, 86, LINE)
    c.round_rect(270, 92, 736, 262, 6, (240, 246, 248, 255))
    c.rect(0, 559, 750, 560, NAVY)
    c.rect(0, 0, 1, 560, NAVY)
    c.rect(749, 0, 750, 560, NAVY)
    return c


def ferry_background():
    c = Canvas(650, 490, PANEL)
    c.vgradient(0, 0, 650, 80, (44, 78, 140, 255), NAVY)
    c.text(20, 30, "FERRY", WHITE, 3)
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
        c.text(7, 5, symbol, WHITE, 2)
    return c


def configuration_icon():
    c = Canvas(22, 22)
    for k in range(8):
        a = k * math.pi / 4
        c.line(11, 11, 11 + 9 * math.cos(a), 11 + 9 * math.sin(a), 3.2, WHITE)
    c.circle(11, 11, 6.5, WHITE)
    c.circle(11, 11, 3, NAVY)
    return c


def arrow_down():
    c = Canvas(10, 6)
    c.polygon([(0, 0), (10, 0), (5, 6)], WHITE)
    return c


TOOLS = [  # stem, colour, abbreviation on the tile
    ("mediaplay", (52, 120, 200), "MP"), ("ferry", (40, 150, 120), "FY"),
    ("networkdrive", (90, 100, 180), "ND"), ("sharedfolder", (220, 160, 40), "SF"),
    ("emule", (120, 90, 160), "EM"), ("pyload", (60, 140, 60), "PL"),
    ("btdownload", (200, 90, 50), "P2P"), ("wordpress", (40, 100, 140), "WP"),
    ("gallery", (180, 70, 120), "GA"), ("smart", (90, 130, 140), "SM"),
    ("dropbox", (30, 110, 220), "DB"), ("skyvault", (70, 160, 210), "SV"),
]


def tool_tile(colour, label, hover):
    c = Canvas(64, 64)
    base = colour + (255,)
    if hover:
        c.round_rect(0, 0, 64, 64, 12, (255, 200, 60, 255))
        base = shade(base, 1.15)
    c.round_rect(3, 3, 61, 61, 10, base)
    c.round_rect(5, 5, 59, 30, 9, (255, 255, 255, 50))
    scale = 3 if len(label) <= 2 else 2
    c.centred_text(32, 32 - 7 * scale // 2, label, WHITE, scale)
    return c


# Several models share a picture (the main window maps them), so the pictures
# carry no model name; the window paints the device's name below.
MODELS = [  # file stem, disk bays
    ("avocet11", 1), ("avocet11plus", 1), ("avocet12", 1), ("avocet13", 1),
    ("avocet21s", 2), ("avocet22", 2), ("avocet22s", 2), ("avocet23", 2), ("avocet23v2", 2),
    ("avocet-31", 1), ("avocet-32", 2), ("avocet50", 4), ("avocet61", 4), ("gull-2", 2), ("gull-4", 4),
]


def model_picture(bays):
    c = Canvas(120, 96)
    width = 34 + 16 * bays
    x0 = (120 - width) // 2
    c.round_rect(x0 + 3, 6, x0 + width + 3, 94, 6, (0, 0, 0, 60))
    c.round_rect(x0, 3, x0 + width, 91, 6, (60, 66, 74, 255))
    c.round_rect(x0 + 3, 6, x0 + width - 3, 88, 4, (86, 94, 104, 255))
    for b in range(bays):
        bx = x0 + 10 + b * 16
        c.rect(bx, 14, bx + 12, 80, (46, 50, 56, 255))
        c.rect(bx + 2, 16, bx + 10, 18, (120, 130, 140, 255))
    c.circle(x0 + width - 9, 14, 2.5, (60, 220, 90, 255))
    return c


def popup_icon(kind):
    c = Canvas(48, 48)
    if kind == "warning":
        c.polygon([(24, 3), (46, 43), (2, 43)], (230, 170, 20, 255))
        c.text(19, 14, "!", WHITE, 2)
        c.rect(21, 14, 27, 15, CLEAR)
    elif kind == "error":
        c.circle(24, 24, 21, (200, 40, 40, 255))
        c.line(15, 15, 33, 33, 5, WHITE)
        c.line(33, 15, 15, 33, 5, WHITE)
    else:
        c.circle(24, 24, 21, (40, 110, 200, 255))
        c.circle(24, 13, 3.2, WHITE)
        c.rect(21, 19, 28, 37, WHITE)
    return c


def toolbar_icon(kind):
    c = Canvas(20, 20)
    dark = (50, 70, 110, 255)
    if kind == "connect":
        c.line(3, 10, 15, 10, 3, (40, 140, 60, 255))
        c.polygon([(11, 4), (18, 10), (11, 16)], (40, 140, 60, 255))
    elif kind == "refresh":
        c.ring(10, 10, 8, 2.6, (40, 110, 200, 255))
        c.rect(10, 0, 20, 9, CLEAR)
        c.polygon([(9, 0), (16, 5), (9, 9)], (40, 110, 200, 255))
    elif kind == "pause":
        c.rect(5, 3, 8, 17, dark)
        c.rect(12, 3, 15, 17, dark)
    elif kind == "resume":
        c.polygon([(5, 3), (17, 10), (5, 17)], (40, 140, 60, 255))
    elif kind == "delete":
        c.line(4, 4, 16, 16, 3, (200, 40, 40, 255))
        c.line(16, 4, 4, 16, 3, (200, 40, 40, 255))
    elif kind == "folder":
        c.round_rect(2, 4, 10, 9, 1.5, (200, 150, 30, 255))
        c.round_rect(2, 6, 18, 17, 2, (235, 185, 50, 255))
    elif kind == "cleanup":
        c.line(14, 2, 8, 12, 2.5, (140, 100, 60, 255))
        c.polygon([(3, 12), (12, 12), (14, 18), (1, 18)], (220, 170, 40, 255))
    return c


DISK = (90, 100, 112, 255)
VOLUME = (52, 120, 200, 255)
STRIPE = (120, 170, 230, 255)
SAFE = (60, 160, 80, 255)
WIRE = (150, 160, 170, 255)


def disk(c, x, y):
    """A drive seen from the front: body, platter and activity light."""
    c.round_rect(x, y, x + 102, y + 44, 6, DISK)
    c.circle(x + 30, y + 22, 16, (150, 160, 170, 255))
    c.circle(x + 30, y + 22, 4, DISK)
    c.rect(x + 60, y + 16, x + 94, y + 20, (130, 140, 150, 255))
    c.rect(x + 60, y + 26, x + 94, y + 30, (130, 140, 150, 255))
    c.circle(x + 92, y + 37, 2.5, (110, 220, 120, 255))


def shield(c, x, y, colour, checked):
    c.polygon([(x, y), (x + 22, y), (x + 22, y + 10), (x + 11, y + 20), (x, y + 10)], colour)
    if checked:
        c.line(x + 5, y + 9, x + 10, y + 14, 2, WHITE)
        c.line(x + 10, y + 14, x + 17, y + 5, 2, WHITE)


# The page lays the slot capacities over the top left (x 1-103 and 142-244,
# y 2-32) and the total over the top right (from x 380), and writes its
# "save data" caption under the middle: the drawing keeps those places free.
def volume_picture(kind):
    c = Canvas(568, 116)
    title = {"individual": "INDIVIDUAL", "jbod": "JBOD", "raid0": "RAID 0", "raid1": "RAID 1"}[kind]
    detail = {"individual": "ONE VOLUME PER DISK", "jbod": "DISKS JOINED",
              "raid0": "STRIPED FOR SPEED", "raid1": "MIRRORED COPIES"}[kind]
    disk(c, 1, 38)
    disk(c, 142, 38)
    # Each disk feeds the volume through one wire.
    for x in (52, 193):
        c.line(x, 82, x, 96, 2, WIRE)
    c.line(52, 96, 286, 96, 2, WIRE)
    c.line(286, 96, 286, 62, 2, WIRE)
    c.line(286, 62, 300, 62, 2, WIRE)
    left, top, right, bottom = 300, 34, 566, 90
    if kind == "individual":
        c.round_rect(left, top, 428, bottom, 6, VOLUME)
        c.round_rect(438, top, right, bottom, 6, VOLUME)
    elif kind == "raid1":
        c.round_rect(left + 8, top - 4, right, bottom - 8, 6, STRIPE)
        c.round_rect(left, top + 4, right - 8, bottom, 6, VOLUME)
    else:
        c.round_rect(left, top, right, bottom, 6, VOLUME)
        if kind == "raid0":
            for x in range(left + 14, right - 10, 28):
                c.rect(x, top + 4, x + 12, bottom - 4, STRIPE)
        else:
            c.line((left + right) // 2, top + 6, (left + right) // 2, bottom - 6, 2, STRIPE)
    c.centred_text((left + right) // 2, 44, title, WHITE, 3)
    c.centred_text((left + right) // 2, 72, detail, WHITE, 1)
    shield(c, 254, 22, SAFE if kind == "raid1" else WIRE, kind == "raid1")
    return c


def bullet():
    c = Canvas(8, 8)
    c.circle(4, 4, 3.2, NAVY)
    return c


def warning_small():
    c = Canvas(20, 20)
    c.polygon([(10, 1), (19, 18), (1, 18)], (230, 170, 20, 255))
    c.rect(9, 6, 11, 13, WHITE)
    c.rect(9, 14, 11, 16, WHITE)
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
    c.round_rect(int(1 * s), int(1 * s), size - int(1 * s), size - int(1 * s), 6 * s, NAVY)
    star = []
    for k in range(10):
        r = (12 if k % 2 == 0 else 5) * s
        a = -math.pi / 2 + k * math.pi / 5
        star.append((size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)))
    c.polygon(star, (255, 214, 60, 255))
    return c


def ferry_icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.circle(size / 2, size / 2, 15 * s, (40, 150, 120, 255))
    c.polygon([(5 * s, 17 * s), (27 * s, 17 * s), (22 * s, 25 * s), (10 * s, 25 * s)], WHITE)
    c.rect(int(15 * s), int(6 * s), int(17 * s), int(17 * s), WHITE)
    c.polygon([(17 * s, 7 * s), (24 * s, 15 * s), (17 * s, 15 * s)], WHITE)
    return c


def ferry_bucket(busy):
    """The drop window: the mask colour marks what is outside its shape. The
    busy picture is a dark screen: the speed graph runs from x 5 to 64 on a
    base line at y 56, the speed text stands at (40, 10), and a small ferry
    sits right of the graph."""
    c = Canvas(100, 64, MASK)
    c.round_rect(0, 0, 100, 64, 12, (40, 150, 120, 255))
    c.round_rect(3, 3, 97, 61, 10, (60, 175, 140, 255))
    if busy:
        c.round_rect(4, 4, 96, 60, 8, (20, 30, 40, 255))
        c.rect(5, 56, 65, 57, (50, 70, 80, 255))
        c.polygon([(68, 46), (94, 46), (89, 54), (73, 54)], (60, 175, 140, 255))
        c.rect(80, 32, 82, 46, (60, 175, 140, 255))
        c.polygon([(82, 33), (90, 44), (82, 44)], (60, 175, 140, 255))
    else:
        c.polygon([(27, 36), (73, 36), (65, 50), (35, 50)], WHITE)
        c.rect(49, 12, 52, 36, WHITE)
        c.polygon([(52, 13), (65, 32), (52, 32)], WHITE)
        c.text(39, 52, "DROP", WHITE)
    # Edge pixels blended with the mask colour would leave a red fringe.
    for p in c.pixels:
        if p[0] > 200 and p[1] < 120 and p[2] < 120 and p != list(MASK):
            p[:] = [40, 150, 120, 255]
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
    step = 1
    while True:
        quantised = [[tuple(min(255, (v // step) * step) for v in p[:3]) for p in f.pixels] for f in frames]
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
    for stem, colour, label in TOOLS:
        pictures["tool/%s.png" % stem] = (tool_tile(colour, label, False), False)
        pictures["tool/%s_on.png" % stem] = (tool_tile(colour, label, True), False)
    for stem, bays in MODELS:
        pictures["%s_p.png" % stem] = (model_picture(bays), False)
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
