#!/usr/bin/python3
"""Builds a toolkit font file (.fnt) from an X11 bitmap font in PCF format.

Usage: make_font.py <font.pcf[.gz]> <out.fnt>

The toolkit's texts are code page 437 bytes, so every code 1..255 gets the glyph of the
Unicode character that code page 437 shows at that code (the graphic symbols for 1..31 and
127 included); code 0 ends a text and gets an empty glyph. Each glyph is a cell of the
font's advance width by its ascent + descent, background pixels hold BACKGROUND_KEY and
set pixels FOREGROUND, so the font draws in text_color (1 by default) when text_mode is 1
as well as when it is 2.

The default font data/tool.dat/default.fnt is made with
    make_font.py /usr/share/fonts/X11/misc/6x13.pcf.gz data/tool.dat/default.fnt
from the misc-fixed 6x13 font of Debian's xfonts-base (public domain).
"""

import gzip
import struct
import sys

BACKGROUND_KEY = 0
FOREGROUND = 1

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8
PCF_COMPRESSED_METRICS = 0x100

# What code page 437 shows at the control codes.
CP437_LOW = [
    None, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_to_unicode(code):
    if code < 32:
        return CP437_LOW[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


class Table:
    def __init__(self, data, offset):
        self.data = data
        self.format = struct.unpack_from("<i", data, offset)[0]
        self.order = ">" if self.format & 4 else "<"
        self.pos = offset + 4

    def take(self, fmt):
        values = struct.unpack_from(self.order + fmt, self.data, self.pos)
        self.pos += struct.calcsize(self.order + fmt)
        return values


def read_pcf(path):
    raw = open(path, "rb").read()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    if raw[:4] != b"\x01fcp":
        sys.exit(f"{path}: not a PCF font")
    count = struct.unpack_from("<i", raw, 4)[0]
    tables = {}
    for i in range(count):
        kind, _fmt, _size, offset = struct.unpack_from("<iiii", raw, 8 + 16 * i)
        tables[kind] = offset

    acc = Table(raw, tables.get(PCF_BDF_ACCELERATORS, tables[PCF_ACCELERATORS]))
    acc.take("8B")
    font_ascent, font_descent = acc.take("ii")

    met = Table(raw, tables[PCF_METRICS])
    metrics = []
    if met.format & PCF_COMPRESSED_METRICS:
        (n,) = met.take("h")
        for _ in range(n):
            lsb, rsb, width, ascent, descent = (v - 0x80 for v in met.take("5B"))
            metrics.append((lsb, rsb, width, ascent, descent))
    else:
        (n,) = met.take("i")
        for _ in range(n):
            metrics.append(met.take("6h")[:5])

    bmp = Table(raw, tables[PCF_BITMAPS])
    (n,) = bmp.take("i")
    offsets = bmp.take(f"{n}i")
    bmp.take("4i")
    bits_start = bmp.pos
    pad = 1 << (bmp.format & 3)
    msb_bits = bool(bmp.format & 8)
    if (bmp.format >> 4) & 3:
        sys.exit(f"{path}: scan units above one byte are not handled")

    enc = Table(raw, tables[PCF_BDF_ENCODINGS])
    min2, max2, min1, max1, _default = enc.take("5h")
    cols = max2 - min2 + 1
    index = enc.take(f"{cols * (max1 - min1 + 1)}H")

    def glyph_of(code_point):
        b1, b2 = code_point >> 8, code_point & 0xFF
        if not (min1 <= b1 <= max1 and min2 <= b2 <= max2):
            return None
        i = index[(b1 - min1) * cols + (b2 - min2)]
        return None if i == 0xFFFF else i

    def cell(i):
        lsb, rsb, width, ascent, descent = metrics[i]
        height = font_ascent + font_descent
        pixels = bytearray([BACKGROUND_KEY] * (width * height))
        row_bytes = ((rsb - lsb + 7) // 8 + pad - 1) // pad * pad
        start = bits_start + offsets[i]
        for r in range(ascent + descent):
            y = font_ascent - ascent + r
            for c in range(rsb - lsb):
                byte = raw[start + r * row_bytes + c // 8]
                bit = (byte >> (7 - c % 8)) & 1 if msb_bits else (byte >> (c % 8)) & 1
                x = lsb + c
                if bit and 0 <= x < width and 0 <= y < height:
                    pixels[y * width + x] = FOREGROUND
        return width, height, bytes(pixels)

    return glyph_of, cell


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    glyph_of, cell = read_pcf(sys.argv[1])
    out = bytearray(struct.pack("<H", BACKGROUND_KEY))
    missing = []
    for code in range(256):
        cp = cp437_to_unicode(code)
        i = None if cp is None else glyph_of(cp)
        if i is None:
            if cp is not None:
                missing.append(f"{code:#04x}")
            out += struct.pack("<3H", 0, 0, 0)
            continue
        width, height, pixels = cell(i)
        out += struct.pack("<3H", width, height, 0) + pixels
    if missing:
        print("no glyph for codes " + " ".join(missing), file=sys.stderr)
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
