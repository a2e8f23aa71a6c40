#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes machine/font_data.cpp: code page 437 in 8x16, 8x14 and 8x8 cells.

The glyphs come from the VGA-style console fonts of Debian's console-setup-linux
package (PSF files with a Unicode table, in /usr/share/consolefonts). Each of
the 256 code page 437 characters is mapped to its Unicode code point and looked
up through the fonts' Unicode tables, trying the fonts of a cell height in the
order listed below. The few characters that none of them holds in 8x8 are drawn
here by hand, and so are the Greek letters, which the 8-high fonts get wrong
(HAND_DRAWN_8).

    python3 scripts/make_font.py                 # writes machine/font_data.cpp
    python3 scripts/make_font.py --png FILE.png  # also renders all 256 glyphs

Python 3 standard library only; the build itself never needs the package.
"""

import argparse
import gzip
import os
import struct
import sys
import zlib

FONT_DIR = "/usr/share/consolefonts"

# Per cell height: the font files to take glyphs from, first match wins.
# A font's Unicode table lists first the character a glyph truly shows, then
# characters it merely stands in for (a single line for a double one, say):
# every font is searched for a true glyph before any stand-in is taken.
SOURCES = {
    16: ["FullGreek-VGA16", "Uni2-VGA16", "Lat15-VGA16"],
    14: ["Uni2-VGA14", "FullGreek-VGA14", "Lat15-VGA14", "FullGreek-Fixed14"],
    8: ["FullGreek-VGA8", "Uni2-VGA8", "Lat15-VGA8"],
}

# Glyphs whose picture is wrong in the first font that has them, and the font
# to take them from instead (the 8x14 VGA fonts show a copyright sign for n,
# and the Uni2 one an empty cell for the pilcrow).
PREFERRED = {
    14: {0x207F: "FullGreek-Fixed14", 0x00B6: "FullGreek-VGA14"},
}

# The glyphs that are meant to be empty: nothing, the space, the no-break space.
BLANK_GLYPHS = {0, 32, 255}

# The box-drawing pieces (characters 179 to 218) of the 8x14 and 8x8 fonts do
# not all join up (their single-and-double pieces use other stroke positions),
# so those cells are made from the 8x16 pieces: the three rows of the
# horizontal strokes (rows 6 to 8) stay, and the vertical strokes above and
# below are shortened. Rows above the strokes start here in each height:
BOX_PIECES = range(179, 219)
BOX_STROKE_ROW = {14: 5, 8: 2}

# Code points to try when a font lacks the code page's own one.
ALTERNATIVES = {
    0x25BA: [0x25B6, 0x25B8],  # black right-pointing pointer
    0x25C4: [0x25C0, 0x25C2],  # black left-pointing pointer
}

# 8x8 glyphs drawn here, bit 7 leftmost: the 8-high fonts lack the first five
# and show wrong pictures (box pieces, other letters) for the Greek letters.
HAND_DRAWN_8 = {
    0x20A7: [0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7],  # peseta sign
    0x2310: [0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00, 0x00],  # reversed not sign
    0x221E: [0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00],  # infinity
    0x2229: [0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00],  # intersection
    0x2261: [0x00, 0xFC, 0x00, 0x00, 0xFC, 0x00, 0xFC, 0x00],  # identical to
    0x03B1: [0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00],  # alpha
    0x0393: [0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00],  # capital gamma
    0x03C0: [0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00],  # pi
    0x03A3: [0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00],  # capital sigma
    0x03C3: [0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00],  # sigma
    0x03C4: [0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00],  # tau
    0x03A6: [0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC],  # capital phi
    0x0398: [0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00],  # capital theta
    0x03A9: [0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00],  # capital omega
    0x03B4: [0x1C, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00],  # delta
    0x03C6: [0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0],  # phi
    0x03B5: [0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00],  # epsilon
}

# Characters 1..31 and 127 show pictures rather than control codes.
LOW_GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_unicode():
    """The code point shown by each of the 256 glyphs (glyph 0 is blank)."""
    table = [0x20] + [ord(c) for c in LOW_GLYPHS] + list(range(0x20, 0x7F)) + [0x2302]
    table += [ord(bytes([i]).decode("cp437")) for i in range(128, 256)]
    assert len(table) == 256
    return table


def load_psf(path):
    """(width, height, glyph bitmaps, true, stand_in) of a PSF 1 or 2 file; the
    last two map code points to glyph indices."""
    data = gzip.open(path).read()
    true, stand_in = {}, {}
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack("<7I", data[4:32])
        glyphs = [data[header + i * size : header + (i + 1) * size] for i in range(count)]
        if flags & 1:
            pos = header + count * size
            for index in range(count):
                end = data.index(b"\xff", pos)
                singles = data[pos:end].split(b"\xfe")[0].decode("utf-8")
                pos = end + 1
                for n, ch in enumerate(singles):
                    (stand_in if n else true).setdefault(ord(ch), index)
        return width, height, glyphs, true, stand_in
    if data[:2] != b"\x36\x04":
        raise ValueError(f"{path}: not a PSF font")
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
    pos = 4 + count * height
    if mode & 2:
        for index in range(count):
            listed, in_sequence = 0, False
            while True:
                (code,) = struct.unpack("<H", data[pos : pos + 2])
                pos += 2
                if code == 0xFFFF:
                    break
                if code == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    (stand_in if listed else true).setdefault(code, index)
                    listed += 1
    return 8, height, glyphs, true, stand_in


def build_height(height, font_dir):
    fonts = []
    for name in SOURCES[height]:
        width, h, glyphs, true, stand_in = load_psf(os.path.join(font_dir, name + ".psf.gz"))
        if width != 8 or h != height:
            raise ValueError(f"{name}: {width}x{h}, expected 8x{height}")
        fonts.append((name, glyphs, true, stand_in))
    rows, origin = [], {}
    for glyph, code in enumerate(cp437_unicode()):
        bitmap = None
        if glyph == 0:
            bitmap, origin[glyph] = bytes(height), "blank"
        if height == 8 and code in HAND_DRAWN_8:
            bitmap, origin[glyph] = bytes(HAND_DRAWN_8[code]), "hand-drawn"
        for font in fonts:
            if bitmap is None and PREFERRED.get(height, {}).get(code) == font[0]:
                bitmap, origin[glyph] = font[1][font[2][code]], font[0]
        for candidate in [code] + ALTERNATIVES.get(code, []):
            for kind in (2, 3):
                for font in fonts:
                    if bitmap is None and candidate in font[kind]:
                        bitmap = font[1][font[kind][candidate]]
                        origin[glyph] = font[0] + ("" if kind == 2 else " (stand-in)")
        if bitmap is None:
            raise ValueError(f"8x{height}: no glyph for character {glyph} (U+{code:04X})")
        if not any(bitmap) and glyph not in BLANK_GLYPHS:
            raise ValueError(f"8x{height}: {origin[glyph]} has an empty cell for character {glyph}")
        rows.append(bytes(bitmap))
    return rows, origin


def join_box_pieces(fonts):
    """Replaces the 8x14 and 8x8 box pieces by shortened 8x16 ones."""
    tall, _ = fonts[16]
    for height, stroke_row in BOX_STROKE_ROW.items():
        rows, origin = fonts[height]
        for glyph in BOX_PIECES:
            piece = tall[glyph]
            above, strokes, below = piece[0:6], piece[6:9], piece[9:16]
            if len(set(above)) != 1 or len(set(below)) != 1:
                raise ValueError(f"8x16 box piece {glyph} is not straight above and below its strokes")
            rows[glyph] = bytes([above[0]] * stroke_row) + strokes + bytes([below[0]] * (height - stroke_row - 3))
            origin[glyph] = "shortened 8x16 box pieces"


def c_array(name, rows):
    lines = [f"extern const std::uint8_t {name}[{len(rows) * len(rows[0])}];",
             f"const std::uint8_t {name}[{len(rows) * len(rows[0])}] = {{"]
    for glyph, bitmap in enumerate(rows):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in bitmap) + f",  // {glyph}")
    lines.append("};")
    return "\n".join(lines)


def describe_origins(height, origin):
    counts = {}
    for glyph in sorted(origin):
        counts.setdefault(origin[glyph], []).append(glyph)
    parts = []
    for source, glyphs in counts.items():
        shown = ", ".join(str(g) for g in glyphs) if len(glyphs) <= 12 else f"{len(glyphs)} glyphs"
        parts.append(f"//   8x{height} {source}: {shown}")
    return "\n".join(parts)


def write_cpp(path, fonts):
    table = cp437_unicode()
    origins = "\n".join(describe_origins(h, fonts[h][1]) for h in (16, 14, 8))
    text = f"""// Generated by scripts/make_font.py; do not edit.
//
// Code page 437 glyphs in 8x16, 8x14 and 8x8 cells, taken from the VGA-style
// console fonts of Debian's console-setup-linux package ({FONT_DIR}),
// looked up through their Unicode tables. The package calls its console fonts
// public domain; the notices of their BDF sources (u_vga16.bdf, (c) 2000, 2001
// Dmitry Bolkhovityanov, under a permissive licence, and the public-domain X11
// fixed fonts) are quoted in machine/FONT_LICENSE.txt.
// Where each glyph came from:
{origins}

#include <cstdint>

namespace krz::font_data {{

{c_array("glyphs_8x16", fonts[16][0])}

{c_array("glyphs_8x14", fonts[14][0])}

{c_array("glyphs_8x8", fonts[8][0])}

// The Unicode code point each glyph shows; glyph 0 is blank and shows as a space.
extern const char32_t cp437_unicode[256];
const char32_t cp437_unicode[256] = {{
"""
    for start in range(0, 256, 8):
        text += "    " + ", ".join(f"0x{c:04x}" for c in table[start : start + 8]) + ",\n"
    text += "};\n\n}  // namespace krz::font_data\n"
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def write_png(path, fonts):
    """All 256 glyphs of each height side by side, 16 x 16 glyphs, 2x scaled."""
    scale, gap = 2, 4
    heights = (16, 14, 8)
    width = (16 * 9 * len(heights) + gap * (len(heights) - 1)) * scale
    height = 16 * 17 * scale
    pixels = [[40] * width for _ in range(height)]
    left = 0
    for h in heights:
        rows = fonts[h][0]
        for glyph in range(256):
            gx, gy = left + (glyph % 16) * 9, (glyph // 16) * 17
            for r in range(h):
                for c in range(8):
                    value = 255 if rows[glyph][r] & (0x80 >> c) else 0
                    for sy in range(scale):
                        for sx in range(scale):
                            pixels[(gy + r) * scale + sy][(gx + c) * scale + sx] = value
        left += 16 * 9 + gap
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default=FONT_DIR, help="folder of the console fonts")
    parser.add_argument("--out", default=os.path.join(here, "..", "common", "font_data.cpp"))
    parser.add_argument("--png", help="also render every glyph into this PNG")
    args = parser.parse_args()
    fonts = {h: build_height(h, args.fonts) for h in (16, 14, 8)}
    join_box_pieces(fonts)
    write_cpp(args.out, fonts)
    if args.png:
        write_png(args.png, fonts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
