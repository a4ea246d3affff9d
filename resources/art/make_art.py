#!/usr/bin/python3
"""Draws the VEVuzad module's artwork and writes the files the resource script names.

Every picture is drawn from simple shapes on a 16-unit grid, so one drawing serves both the
16- and the 32-pixel image; where shapes come out muddy at 16 pixels, the small image is pixel
art instead. The look is the classic 16-colour one; RGB(0,128,128) (teal) is the mask colour
of the image strips and the transparent colour of icons and GIFs.

Only the standard library is used (zlib and struct write PNG, GIF, ICO and AVI). The generated
files are committed, so building never runs this script; run it after changing a drawing:

    /usr/bin/python3 resources/art/make_art.py [--preview DIR]

--preview also writes every picture eight times enlarged into DIR, for looking at them.
"""
import math
import pathlib
import re
import struct
import sys
import zlib

ART = pathlib.Path(__file__).resolve().parent
RESOURCE_H = ART.parent / "resource.h"

# The sixteen colours of the classic palette, in their usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
(BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
 GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE) = range(16)
MASK = TEAL

# ---------------------------------------------------------------------------------------------
# Shapes: predicates over points of the 16-unit grid.


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def poly(*points):
    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def stroke(x0, y0, x1, y1, width):
    """A straight line with round ends."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def within(shape, clip):
    return lambda x, y: shape(x, y) and clip(x, y)


def gear(cx, cy, outer, body, hole, teeth):
    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        turn = (math.atan2(y - cy, x - cx) / (2 * math.pi) * teeth + 0.25) % 1.0
        return hole < r and (r <= body or (r <= outer and turn < 0.5))
    return inside


# ---------------------------------------------------------------------------------------------
# Canvas: palette indexes, painted shape by shape.


class Canvas:
    def __init__(self, size, background=MASK):
        self.size = size
        self.scale = size / 16
        self.pixels = [[background] * size for _ in range(size)]

    def covered(self, shape):
        s = self.scale
        return [[shape((px + 0.5) / s, (py + 0.5) / s) for px in range(self.size)]
                for py in range(self.size)]

    def paint(self, shape, fill, outline=None):
        """Fills the shape; with an outline, its border pixels (one pixel wide) take that colour."""
        inside = self.covered(shape)
        n = self.size
        for y in range(n):
            for x in range(n):
                if not inside[y][x]:
                    continue
                border = any(not (0 <= x + dx < n and 0 <= y + dy < n) or not inside[y + dy][x + dx]
                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                self.pixels[y][x] = outline if outline is not None and border else fill
        return self

    def art(self, rows, x=0, y=0):
        """Pixel art: one letter per pixel (ART_COLOURS), '.' leaves the pixel as it is."""
        for dy, row in enumerate(rows):
            for dx, letter in enumerate(row):
                if letter != ".":
                    self.pixels[y + dy][x + dx] = ART_COLOURS[letter]
        return self


ART_COLOURS = dict(zip("KMGONPTSDRLYBFAW", range(16)))


# ---------------------------------------------------------------------------------------------
# Drawings. Each takes a fresh canvas and paints on it.


def draw_logo(c):
    shield = poly((2, 1), (14, 1), (14, 8), (12.5, 11.5), (8, 15.2), (3.5, 11.5), (2, 8))
    c.paint(shield, BLUE, NAVY)
    c.paint(within(box(0, 0, 16, 3.6), shield), NAVY)
    c.paint(union(stroke(4.6, 8.2, 7, 10.6, 1.9), stroke(7, 10.6, 11.6, 4.8, 1.9)), YELLOW)


OU_16 = [
    "................",
    "................",
    ".KKKKK..........",
    "KYYYYYK.........",
    "KYYYYYYKKKKKKKK.",
    "KKKKKKKKKKKKKKKK",
    "KWWWWWWWWWWWWWWK",
    "KWYYYYYYYBBBYYYK",
    "KWYYYYYYYBBBYYYK",
    "KWYYYYYYYYKYYYYK",
    "KWYYYYYYKKKKKYYK",
    "KWYYYYYRRYYYGGYK",
    "KWYYYYYRRYYYGGYK",
    "KOOOOOOOOOOOOOOK",
    "KKKKKKKKKKKKKKKK",
    "................",
]

OU_OPEN_16 = [
    "................",
    "................",
    ".KKKKK..........",
    "KOOOOOK.........",
    "KOOOOOOKKKKKKK..",
    "KOOOOOOOOOOOOK..",
    "KOOKKKKKKKKKKKKK",
    "KOKWWWWWWWWWWWWK",
    "KOKYYYYBBBYYYYK.",
    "KKYYYYYBBBYYYYK.",
    "KKYYYYYYKYYYYK..",
    "KYYYYYKKKKKYYK..",
    "KYYYYRRYYYGGK...",
    "KYYYYRRYYYGGK...",
    "KKKKKKKKKKKKK...",
    "................",
]

MAGNIFIER_16 = [
    "................",
    "...NNNNN........",
    "..NAAAAAN.......",
    ".NAWWAAAAN......",
    ".NAWAAAAAN......",
    ".NAAAAAAAN......",
    ".NAAAAAAAN......",
    ".NAAAAAAAN......",
    "..NAAAAANK......",
    "...NNNNNMMK.....",
    "........KMMK....",
    ".........KMMK...",
    "..........KMMK..",
    "...........KMMK.",
    "............KKK.",
    "................",
]

GEAR_16 = [
    "......KKKK......",
    "......KSSK......",
    "..KK.KKSSKK.KK..",
    "..KSKKSSSSKKSK..",
    "...KSSSSSSSSK...",
    "..KKSSSKKSSSKK..",
    "KKKSSSK..KSSSKKK",
    "KSSSSK....KSSSSK",
    "KSSSSK....KSSSSK",
    "KKKSSSK..KSSSKKK",
    "..KKSSSKKSSSKK..",
    "...KSSSSSSSSK...",
    "..KSKKSSSSKKSK..",
    "..KK.KKSSKK.KK..",
    "......KSSK......",
    "......KKKK......",
]

GLOBE_16 = [
    ".....NNNNNN.....",
    "...NNBBGGBBNN...",
    "..NBGGGGBBBBBN..",
    ".NBGGGGGBBBBBBN.",
    ".NBGGGGBBBBGGBN.",
    "NBBBGGBBBBGGGGBN",
    "NBBBGGBBBBGGGGBN",
    "NBBBBGGBBBGGGBBN",
    "NBBBBGGBBBBGGBBN",
    "NBBBBGBBBBBGBBBN",
    "NBBBBBBBBBBGBBBN",
    ".NBBBBBBBBBBBBN.",
    ".NBBBBGGBBBBBBN.",
    "..NBBBBGGBBBBN..",
    "...NNBBBBBBNN...",
    ".....NNNNNN.....",
]

LINK_ARROW_16 = [
    "KKKKKKK",
    "KWWNNNK",
    "KWWWNNK",
    "KWWNWNK",
    "KWNWWWK",
    "KNWWWWK",
    "KKKKKKK",
]


def draw_folder(c, front, shade, emblem=False):
    if emblem and c.size == 16:
        c.art(OU_16)
        return
    c.paint(poly((0.5, 3), (6, 3), (7.2, 4.5), (15.5, 4.5), (15.5, 14.5), (0.5, 14.5)), front, BLACK)
    c.paint(box(0.5, 5.5, 15.5, 14.5), front, BLACK)
    c.paint(box(1.5, 6.5, 14.5, 7.4), WHITE)
    c.paint(box(1.5, 12.7, 14.5, 13.6), shade)
    if emblem:
        draw_org_chart(c, 8.6, 8)


def draw_open_folder(c, emblem=False):
    if emblem and c.size == 16:
        c.art(OU_OPEN_16)
        return
    c.paint(poly((0.5, 3), (6, 3), (7.2, 4.5), (14, 4.5), (14, 14.5), (0.5, 14.5)), OLIVE, BLACK)
    c.paint(poly((3.6, 7), (15.8, 7), (13, 14.5), (0.5, 14.5)), YELLOW, BLACK)
    c.paint(poly((4.4, 8), (14.4, 8), (14.1, 8.9), (4.1, 8.9)), WHITE)
    if emblem:
        draw_org_chart(c, 7.4, 9.2)


def draw_org_chart(c, x, y):
    """Three linked boxes: an organizational unit's emblem, top-left corner at (x, y)."""
    c.paint(union(box(x + 2.6, y + 1.6, x + 3.6, y + 2.6), box(x + 0.6, y + 2.6, x + 5.6, y + 3.6),
                  box(x + 0.6, y + 3.0, x + 1.6, y + 4.0), box(x + 4.6, y + 3.0, x + 5.6, y + 4.0)),
            BLACK)
    c.paint(box(x + 2, y, x + 4.2, y + 1.9), BLUE, NAVY)
    c.paint(box(x, y + 3.6, x + 2.2, y + 5.5), RED, MAROON)
    c.paint(box(x + 4, y + 3.6, x + 6.2, y + 5.5), GREEN, BLACK)


def draw_page(c, left=3, top=1, right=13.5, bottom=15, lines=True):
    fold = 3
    c.paint(poly((left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)),
            WHITE, BLACK)
    c.paint(poly((right - fold, top), (right - fold, top + fold), (right, top + fold)), SILVER, BLACK)
    if lines:
        width = right - left
        for i, length in enumerate((0.45, 0.75, 0.75, 0.55)):
            y = top + 4 + 2 * i
            if y + 1 <= bottom - 1:
                c.paint(box(left + 2, y, left + 2 + (width - 4) * length, y + 0.9), GRAY)


def draw_gpo(c):
    draw_page(c)
    c.paint(disc(10.8, 12, 2.6), RED, MAROON)
    c.paint(disc(10.8, 12, 1.1), YELLOW)


def draw_link_arrow(c):
    if c.size == 16:
        c.art(LINK_ARROW_16, 0, 9)
        return
    c.paint(box(0, 9, 7, 16), WHITE, BLACK)
    c.paint(stroke(2.3, 13.8, 4.6, 11.5, 1.3), NAVY)
    c.paint(poly((3.1, 10.4), (5.9, 10.1), (5.6, 12.9)), NAVY)


def draw_gpo_link(c):
    draw_gpo(c)
    draw_link_arrow(c)


def draw_container(c):
    draw_folder(c, SILVER, GRAY)


def draw_information(c):
    c.paint(disc(8, 8, 7.2), BLUE, NAVY)
    c.paint(disc(8, 4.4, 1.3), WHITE)
    c.paint(box(6.9, 6.8, 9.1, 12.6), WHITE)


def draw_magnifier(c, cx=6.5, cy=6.5, r=5):
    k = r / 5
    c.paint(stroke(cx + 3.6 * k, cy + 3.6 * k, cx + 7.6 * k, cy + 7.6 * k, 2.8 * k), MAROON, BLACK)
    c.paint(disc(cx, cy, r), AQUA, NAVY)
    c.paint(disc(cx, cy, r - 1.1), AQUA, BLUE)
    c.paint(disc(cx - 1.6 * k, cy - 1.6 * k, 1.1 * k), WHITE)


def draw_search(c):
    if c.size == 16:
        c.art(MAGNIFIER_16)
        return
    draw_magnifier(c)


def draw_filters(c):
    c.paint(poly((1, 2), (15, 2), (9.5, 9), (9.5, 14.5), (6.5, 15.5), (6.5, 9)), SILVER, BLACK)
    c.paint(poly((3.2, 4), (12.8, 4), (8.9, 8.6), (7.1, 8.6)), AQUA)
    c.paint(box(1.5, 2.6, 14.5, 3.4), WHITE)


def draw_settings(c):
    if c.size == 16:
        c.art(GEAR_16)
        return
    c.paint(gear(8, 8, 7.6, 5.4, 2.1, 8), SILVER, BLACK)
    c.paint(within(disc(8, 8, 4.2), minus(box(0, 0, 16, 16), disc(8, 8, 2.1))), GRAY)
    c.paint(minus(disc(8, 8, 3.2), disc(8, 8, 2.1)), SILVER)


def draw_person(c, x, y, body, k=1.0):
    """A head and shoulders; (x, y) is the middle of the head."""
    c.paint(within(ellipse(x, y + 9.8 * k, 6.2 * k, 6.6 * k), box(0, 0, 16, y + 10.8 * k)), body, BLACK)
    c.paint(disc(x, y, 3 * k), YELLOW, BLACK)


def draw_user(c):
    draw_person(c, 8, 4.6, BLUE)


def draw_group(c):
    draw_person(c, 5.2, 3.8, GREEN, 0.85)
    draw_person(c, 10.4, 6.3, BLUE, 0.85)


def draw_computer(c):
    c.paint(box(1.5, 1.5, 14.5, 11), SILVER, BLACK)
    c.paint(box(3, 3, 13, 9.5), NAVY)
    c.paint(box(4, 4, 12, 8.5), BLUE)
    c.paint(box(6, 11, 10, 12.6), GRAY, BLACK)
    c.paint(box(3.5, 12.5, 12.5, 15), SILVER, BLACK)


def draw_pencil(c):
    c.paint(stroke(9.6, 14.4, 14.6, 9.4, 2.6), YELLOW, BLACK)
    c.paint(poly((7.9, 15.9), (8.5, 12.9), (10.9, 15.3)), WHITE, BLACK)
    c.paint(disc(8.3, 15.5, 0.9), BLACK)


def draw_delegated_user(c):
    draw_user(c)
    draw_pencil(c)


def draw_delegated_group(c):
    draw_group(c)
    draw_pencil(c)


def draw_domain(c):
    if c.size == 16:
        c.art(GLOBE_16)
        return
    globe = disc(8, 8, 7.2)
    c.paint(globe, BLUE, NAVY)
    land = union(poly((3.5, 3), (7.5, 2.2), (8.4, 5), (6.3, 7.2), (6.8, 10.6), (4.6, 12), (2.4, 7.2)),
                 poly((9.8, 7), (13.4, 5.8), (14.6, 9.2), (12.2, 13.4), (9.8, 11.8)))
    c.paint(within(land, minus(globe, disc(8, 8, 6.2))), GREEN)
    c.paint(within(land, disc(8, 8, 6.2)), LIME, GREEN)
    c.paint(disc(5.2, 5, 0.9), WHITE)


# Taskpad pictures.


def draw_task_search(c):
    draw_page(c, 1, 1, 11, 14.5)
    draw_magnifier(c, 10, 10, 3.8)


def draw_storage_box(c):
    c.paint(box(4, 10, 15, 15.5), OLIVE, BLACK)
    c.paint(box(3.2, 8.6, 15.8, 10.6), YELLOW, BLACK)
    c.paint(box(8, 12, 11, 13), BLACK)


def draw_arrow(c, x, top, bottom, colour, down):
    head_y, tip_y = (bottom - 3, bottom) if down else (top + 3, top)
    shaft = box(x - 1.1, top if down else head_y, x + 1.1, head_y if down else bottom)
    c.paint(union(shaft, poly((x - 3, head_y), (x + 3, head_y), (x, tip_y))), colour, BLACK)


def draw_task_backup(c):
    draw_page(c, 0.5, 0.5, 8.5, 10.5, lines=False)
    draw_storage_box(c)
    draw_arrow(c, 11.5, 1, 8.4, GREEN, down=True)


def draw_task_restore(c):
    draw_page(c, 0.5, 0.5, 8.5, 10.5, lines=False)
    draw_storage_box(c)
    draw_arrow(c, 11.5, 1, 8.4, BLUE, down=False)


def draw_task_news(c):
    c.paint(box(1, 2, 15, 14.5), WHITE, BLACK)
    c.paint(box(2.5, 3.5, 13.5, 5.5), BLACK)
    for y in (7, 9, 11):
        c.paint(box(2.5, y, 7.4, y + 0.9), GRAY)
        c.paint(box(8.6, y, 13.5, y + 0.9), GRAY)
    c.paint(box(8.6, 12.6, 13.5, 13.4), RED)


def draw_task_features(c):
    c.paint(box(1.5, 1, 14.5, 15), WHITE, BLACK)
    for y in (3, 7, 11):
        c.paint(union(stroke(3, y + 1.2, 4.2, y + 2.4, 1.1), stroke(4.2, y + 2.4, 6.4, y - 0.2, 1.1)), GREEN)
        c.paint(box(7.6, y + 0.8, 12.8, y + 1.8), GRAY)


def draw_task_overview(c):
    c.paint(union(box(7.5, 5, 8.5, 8), box(2.5, 7.5, 13.5, 8.5), box(2.5, 8, 3.5, 10),
                  box(12.5, 8, 13.5, 10), box(7.5, 8, 8.5, 10)), BLACK)
    c.paint(box(5, 1, 11, 5), BLUE, NAVY)
    c.paint(box(0.5, 10, 5.5, 14), RED, MAROON)
    c.paint(box(5.5, 10, 10.5, 14), YELLOW, OLIVE)
    c.paint(box(10.5, 10, 15.5, 14), GREEN, BLACK)


def draw_task_support(c):
    ring = minus(disc(8, 8, 7.4), disc(8, 8, 3.6))
    c.paint(ring, WHITE, BLACK)

    def red_quarter(x, y):
        turn = (math.atan2(y - 8, x - 8) / (2 * math.pi) + 1.0 / 16) % 0.5
        return turn < 0.125

    c.paint(within(red_quarter, minus(disc(8, 8, 6.6), disc(8, 8, 4.4))), RED)


# ---------------------------------------------------------------------------------------------
# Which drawing goes where. The strip order comes from resource.h, so it cannot drift.

NODE_IMAGES = {
    "ROOT": draw_logo,
    "OU_OPEN": lambda c: draw_open_folder(c, emblem=True),
    "OU": lambda c: draw_folder(c, YELLOW, OLIVE, emblem=True),
    "GPO": draw_gpo,
    "CONTAINER": draw_container,
    "INFORMATION": draw_information,
    "SEARCH": draw_search,
    "GPO_LINK": draw_gpo_link,
    "FILTERS": draw_filters,
    "SETTINGS": draw_settings,
    "USER": draw_user,
    "GROUP": draw_group,
    "COMPUTER": draw_computer,
    "DELEGATED_USER": draw_delegated_user,
    "DELEGATED_GROUP": draw_delegated_group,
    "DOMAIN": draw_domain,
}
MEMBER_IMAGES = {
    "USER": draw_user,
    "GROUP": draw_group,
    "COMPUTER": draw_computer,
    "DELEGATED_USER": draw_delegated_user,
    "DELEGATED_GROUP": draw_delegated_group,
}
TASK_IMAGES = {
    "task_search.gif": draw_task_search,
    "task_backup.gif": draw_task_backup,
    "task_restore.gif": draw_task_restore,
    "task_news.gif": draw_task_news,
    "task_product.gif": draw_information,
    "task_features.gif": draw_task_features,
    "task_overview.gif": draw_task_overview,
    "task_support.gif": draw_task_support,
}


def strip_order(prefix, drawings):
    """The drawings in the order of the header's `#define <prefix><NAME> <index>` lines."""
    text = RESOURCE_H.read_text()
    found = {name: int(index) for name, index in
             re.findall(r"^#define\s+" + prefix + r"(\w+)\s+(\d+)\b", text, re.M)}
    if set(found) != set(drawings) or sorted(found.values()) != list(range(len(drawings))):
        sys.exit(f"make_art: the {prefix}* indexes of {RESOURCE_H.name} do not match the drawings: "
                 f"{sorted(found.items(), key=lambda kv: kv[1])}")
    return [drawings[name] for name, _ in sorted(found.items(), key=lambda kv: kv[1])]


def render(draw, size, background=MASK):
    canvas = Canvas(size, background)
    draw(canvas)
    return canvas.pixels


def strip(drawings, size):
    """Pictures side by side, left to right."""
    pictures = [render(d, size) for d in drawings]
    return [sum((p[y] for p in pictures), []) for y in range(size)]


# ---------------------------------------------------------------------------------------------
# File formats.


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(pixels):
    """A 4-bit palette PNG."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        padded = row + [0] * (len(row) % 2)
        raw.extend((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2))
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    out += png_chunk(b"PLTE", bytes(v for rgb in PALETTE for v in rgb))
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += png_chunk(b"IEND", b"")
    return out


def lzw(indexes, min_code_size):
    """GIF's variable-length LZW, codes packed from the least significant bit."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, size = fresh()
    emit(clear, size)
    word = b""
    for index in indexes:
        longer = word + bytes([index])
        if longer in table:
            word = longer
            continue
        emit(table[word], size)
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = fresh()
        word = bytes([index])
    emit(table[word], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(pixels):
    """A one-frame GIF with the palette; teal is transparent."""
    height, width = len(pixels), len(pixels[0])
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xB3, MASK, 0)
    out += bytes(v for rgb in PALETTE for v in rgb)
    out += b"\x21\xF9\x04" + struct.pack("<BHBB", 1, 0, MASK, 0)
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data = lzw([c for row in pixels for c in row], 4)
    out += b"\x04" + b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                              for i in range(0, len(data), 255)) + b"\x00"
    return out + b"\x3B"


def ico(pictures):
    """An icon file of classic 4-bit images: colours, then a mask where teal lets the background
    show (and the colour there is black, as the icon is drawn by AND and then XOR)."""

    def rows_of(bits_per_row):
        return (bits_per_row + 31) // 32 * 4  # rows are padded to four bytes

    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, blobs = b"", b""
    for pixels in pictures:
        size = len(pixels)
        colours, mask = b"", b""
        for row in reversed(pixels):  # bottom-up
            shown = [BLACK if c == MASK else c for c in row]
            packed = bytes((shown[i] << 4) | shown[i + 1] for i in range(0, size, 2))
            colours += packed + b"\0" * (rows_of(4 * size) - len(packed))
            bits = int("".join("1" if c == MASK else "0" for c in row), 2).to_bytes(size // 8, "big")
            mask += bits + b"\0" * (rows_of(size) - len(bits))
        data = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(colours) + len(mask),
                           0, 0, 16, 0)
        data += bytes(v for r, g, b in PALETTE for v in (b, g, r, 0)) + colours + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def avi(frames, fps):
    """An uncompressed AVI of 8-bit frames with the 16-colour palette, as animation controls play."""
    height, width = len(frames[0]), len(frames[0][0])
    stride = (width + 3) & ~3
    frame_size = stride * height

    def chunk(fourcc, data):
        return fourcc + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2)

    def listing(kind, fourcc, data):
        return chunk(kind, fourcc + data)

    usec = 1_000_000 // fps
    avih = struct.pack("<14I", usec, frame_size * fps, 0, 0x10, len(frames), 0, 1, frame_size,
                       width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0, len(frames),
                       frame_size, 0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, frame_size, 0, 0, 16, 16)
    strf += bytes(v for r, g, b in PALETTE for v in (b, g, r, 0))
    header = listing(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     listing(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi, index, offset = b"", b"", 4
    for pixels in frames:
        data = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(pixels))
        movi += chunk(b"00db", data)
        index += struct.pack("<4sIII", b"00db", 0x10, offset, len(data))
        offset += 8 + len(data) + len(data) % 2
    body = header + listing(b"LIST", b"movi", movi) + chunk(b"idx1", index)
    return listing(b"RIFF", b"AVI ", body)


# ---------------------------------------------------------------------------------------------
# The animation: a magnifier circling over a GPO's page.

ANIMATION_FRAMES = 8


def search_frame(step):
    def draw(c):
        draw_page(c, 2.5, 1, 12.5, 15)
        angle = 2 * math.pi * step / ANIMATION_FRAMES
        draw_magnifier(c, 7.5 + 2.6 * math.cos(angle), 7 + 2.6 * math.sin(angle), 3.2)
    return draw


# ---------------------------------------------------------------------------------------------


def files():
    """Every generated file, name -> bytes."""
    nodes = strip_order("IMAGE_", NODE_IMAGES)
    members = strip_order("MEMBER_IMAGE_", MEMBER_IMAGES)
    out = {
        "node_images_16.png": png(strip(nodes, 16)),
        "node_images_32.png": png(strip(nodes, 32)),
        "member_images_16.png": png(strip(members, 16)),
        "static_folder_16.png": png(render(draw_logo, 16, WHITE)),
        "static_folder_32.png": png(render(draw_logo, 32, WHITE)),
        "snapin.ico": ico([render(draw_logo, 16), render(draw_logo, 32)]),
        "search.avi": avi([render(search_frame(i), 32) for i in range(ANIMATION_FRAMES)], fps=8),
    }
    for name, draw in TASK_IMAGES.items():
        out[name] = gif(render(draw, 32))
    return out


def previews():
    """Every picture as pixels, for looking at them enlarged."""
    nodes = strip_order("IMAGE_", NODE_IMAGES)
    shown = {"node_images_16": strip(nodes, 16), "node_images_32": strip(nodes, 32),
             "member_images_16": strip(strip_order("MEMBER_IMAGE_", MEMBER_IMAGES), 16),
             "static_folder_32": render(draw_logo, 32, WHITE),
             "search_animation": strip([search_frame(i) for i in range(ANIMATION_FRAMES)], 32)}
    shown.update({name[:-4]: render(draw, 32) for name, draw in TASK_IMAGES.items()})
    return shown


def write_preview(pixels, path, zoom=8):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        line = bytes(v for c in row for v in PALETTE[c] * zoom)
        for _ in range(zoom):
            raw += b"\0" + line
    path.write_bytes(b"\x89PNG\r\n\x1a\n" +
                     png_chunk(b"IHDR", struct.pack(">IIBBBBB", width * zoom, height * zoom, 8, 2, 0, 0, 0)) +
                     png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def main(argv):
    if len(argv) == 2 and argv[0] == "--preview":
        folder = pathlib.Path(argv[1])
        folder.mkdir(parents=True, exist_ok=True)
        for name, pixels in previews().items():
            write_preview(pixels, folder / (name + ".png"))
    elif argv:
        sys.exit(__doc__)
    for name, data in files().items():
        (ART / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1:])
