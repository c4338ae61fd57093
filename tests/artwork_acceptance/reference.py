"""What a picture should look like as a 40-pixel playfield, worked out with Pillow alone.

The picture is fitted to 40 pixels wide in linear light (Pillow's bicubic filter on float
channels, colours weighted by alpha), with as many rows as keep its look on an NTSC console;
each pixel's brightness is Pillow's "L" of the fitted sRGB colour; Otsu's method picks the
level. A picture on a plain border (at least 60 % of its opaque border pixels within 10
CIEDE2000 of the border's most frequent colour) keeps that colour's side as background: the side
of the level that holds most of the border is background, the other side set. A picture without
a plain border is a photo: its bright side is set. Transparent pixels (alpha under one half) are
background. A cut-out, a picture whose border is mostly transparent, is decided on coverage:
its pixels of alpha above Otsu's level over the alpha of all its pixels (never above one
half) are covered; it has no border side to go by: it may come out as its silhouette (every
covered pixel set) or thresholded inside it, so it has three candidate masks.

Run as a program it writes the expected masks of the artwork pictures (plain PBM, 1 = set):
    /usr/bin/python3 reference.py OUTDIR PICTURE...
"""
import math
import os
import sys
from fractions import Fraction

from PIL import Image

WIDTH = 40

# One playfield pixel over one scanline on NTSC: a playfield pixel is 4 colour clocks of
# 3.579545 MHz (315/88 MHz); square pixels of a 480-line picture come at 12 3/11 MHz (135/11);
# a non-interlaced frame's scanline is two such lines high. 4 x (135/11) / (315/88) / 2 = 48/7.
NTSC_PIXEL_ASPECT = Fraction(4) * Fraction(135, 11) / Fraction(315, 88) / 2

OPAQUE = 0.5
PLAIN_SHARE = 0.6
PLAIN_DIFFERENCE = 10.0


def rows_for(width, height, fitted_width=WIDTH, aspect=NTSC_PIXEL_ASPECT):
    """Rows that keep a width x height picture's look at fitted_width playfield pixels
    (rounded half up)."""
    exact = Fraction(height * fitted_width) * aspect / width
    return max(1, int(exact + Fraction(1, 2)))


def _to_linear(v):
    c = v / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _to_srgb8(c):
    c = min(1.0, max(0.0, c))
    s = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(s * 255 + 0.5)


LINEAR = [_to_linear(v) for v in range(256)]


def fit(path, rows=None):
    """(colours, alphas): the picture fitted to WIDTH x rows (rows_for when None), rows of
    8-bit sRGB (red, green, blue) and rows of alpha 0 ... 1."""
    im = Image.open(path).convert("RGBA")
    width, height = im.size
    rows = rows or rows_for(width, height)
    alpha = [a / 255.0 for a in im.getchannel("A").getdata()]
    fitted = []
    for band in "RGB":
        values = im.getchannel(band).getdata()
        f = Image.new("F", im.size)
        f.putdata([LINEAR[v] * a for v, a in zip(values, alpha)])
        fitted.append(list(f.resize((WIDTH, rows), Image.Resampling.BICUBIC).getdata()))
    fa = Image.new("F", im.size)
    fa.putdata(alpha)
    fitted_alpha = [min(1.0, max(0.0, a))
                    for a in fa.resize((WIDTH, rows), Image.Resampling.BICUBIC).getdata()]
    colours, alphas = [], []
    for y in range(rows):
        row, arow = [], []
        for x in range(WIDTH):
            i = y * WIDTH + x
            a = fitted_alpha[i]
            row.append(tuple(_to_srgb8(c[i] / a) if a > 1e-6 else 0 for c in fitted))
            arow.append(a)
        colours.append(row)
        alphas.append(arow)
    return colours, alphas


def luminance(colours):
    """Rows of Pillow's "L" of each colour (ITU-R 601-2 luma of the sRGB values)."""
    rows, width = len(colours), len(colours[0])
    im = Image.new("RGB", (width, rows))
    im.putdata([c for row in colours for c in row])
    data = list(im.convert("L").getdata())
    return [data[y * width:(y + 1) * width] for y in range(rows)]


def otsu(levels):
    """Otsu's level t of 0 ... 255 values: classes <= t and > t with the largest variance
    between them (the lowest t on a tie)."""
    hist = [0] * 256
    for v in levels:
        hist[v] += 1
    total = len(levels)
    sum_all = sum(i * h for i, h in enumerate(hist))
    best, best_t = -1.0, 0
    count0 = sum0 = 0
    for t in range(255):
        count0 += hist[t]
        sum0 += t * hist[t]
        count1 = total - count0
        if count0 == 0 or count1 == 0:
            continue
        mean0, mean1 = sum0 / count0, (sum_all - sum0) / count1
        between = count0 * count1 * (mean0 - mean1) ** 2
        if between > best + 1e-9:
            best, best_t = between, t
    return best_t


def _lab(rgb):
    """CIELAB (D65) of an 8-bit sRGB colour."""
    r, g, b = (LINEAR[v] for v in rgb)
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def ciede2000(one, two):
    """The CIEDE2000 difference of two 8-bit sRGB colours (Sharma, Wu and Dalal's formulas)."""
    (l1, a1, b1), (l2, a2, b2) = _lab(one), _lab(two)
    c_mean = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(c_mean ** 7 / (c_mean ** 7 + 25 ** 7)))
    a1, a2 = a1 * (1 + g), a2 * (1 + g)
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1 = math.degrees(math.atan2(b1, a1)) % 360 if c1 else 0.0
    h2 = math.degrees(math.atan2(b2, a2)) % 360 if c2 else 0.0
    dl, dc = l2 - l1, c2 - c1
    dh = 0.0
    if c1 * c2:
        dh = h2 - h1
        dh = dh - 360 if dh > 180 else dh + 360 if dh < -180 else dh
    dhh = 2 * math.sqrt(c1 * c2) * math.sin(math.radians(dh / 2))
    lm, cm = (l1 + l2) / 2, (c1 + c2) / 2
    hm = h1 + h2
    if c1 * c2:
        hm = (h1 + h2) / 2 if abs(h1 - h2) <= 180 else (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    sl = 1 + 0.015 * (lm - 50) ** 2 / math.sqrt(20 + (lm - 50) ** 2)
    sc, sh = 1 + 0.045 * cm, 1 + 0.015 * cm * t
    rt = (-2 * math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-(((hm - 275) / 25) ** 2)))))
    return math.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dhh / sh) ** 2 + rt * (dc / sc) * (dhh / sh))


def plain_border(colours):
    """Whether 60 % of the border colours lie within 10 CIEDE2000 of their most frequent one
    (colours grouped by the top 5 bits of each component, the group's mean in linear light)."""
    groups = {}
    for c in colours:
        groups.setdefault(tuple(v >> 3 for v in c), []).append(c)
    if not colours:
        return False
    group = max(groups.values(), key=len)
    mean = tuple(_to_srgb8(sum(LINEAR[c[i]] for c in group) / len(group)) for i in range(3))
    near = sum(1 for c in colours if ciede2000(mean, c) <= PLAIN_DIFFERENCE)
    return near >= PLAIN_SHARE * len(colours)


def coverage_level(alphas8):
    """The alpha level above which a cut-out's pixel is covered: Otsu's over its alphas, at
    most 127."""
    if len(set(alphas8)) < 2:
        return 127
    return min(127, otsu(alphas8))


def border(rows, width):
    """The (x, y) of the picture's first and last rows and columns, each once."""
    cells = {(x, y) for x in range(width) for y in (0, rows - 1)}
    cells |= {(x, y) for y in range(rows) for x in (0, width - 1)}
    return sorted(cells)


class Reference:
    """The fitted picture and its expected masks (rows of booleans, True = set)."""

    def __init__(self, path, rows=None):
        self.colours, self.alphas = fit(path, rows)
        self.rows, self.width = len(self.colours), WIDTH
        self.luma = luminance(self.colours)
        self.alpha8 = [[int(a * 255 + 0.5) for a in row] for row in self.alphas]
        cells = border(self.rows, WIDTH)
        self.cut_out = sum(1 for x, y in cells if self.alpha8[y][x] >= 128) * 2 < len(cells)
        self.alpha_level = coverage_level([a for row in self.alpha8 for a in row]) if self.cut_out else 127
        self.opaque = [[a > self.alpha_level for a in row] for row in self.alpha8]
        levels = [self.luma[y][x] for y in range(self.rows) for x in range(WIDTH)
                  if self.opaque[y][x]]
        self.threshold = otsu(levels) if levels else 0
        edge = [(x, y) for x, y in cells if self.alpha8[y][x] >= 128]
        self.photo = not self.cut_out and not plain_border([self.colours[y][x] for x, y in edge])
        bright_edge = sum(1 for x, y in edge if self.luma[y][x] > self.threshold)
        # A tie keeps the dark side as background, as the console's background is black; a
        # photo sets its bright side, as the lit playfield on the black screen.
        self.background_bright = not self.photo and bright_edge * 2 > len(edge)
        bright = self.bright()
        if self.cut_out:
            self.candidates = {
                "silhouette": self.opaque,
                "inside_bright": self._within_opaque(bright, True),
                "inside_dark": self._within_opaque(bright, False),
            }
        else:
            self.candidates = {"": self._within_opaque(bright, not self.background_bright)}

    def bright(self):
        """Rows of booleans: the pixel is above the level."""
        return [[v > self.threshold for v in row] for row in self.luma]

    def _within_opaque(self, bright, set_bright):
        return [[self.opaque[y][x] and bright[y][x] == set_bright for x in range(WIDTH)]
                for y in range(self.rows)]


def agreement(a, b):
    """Share of equal pixels of two masks of the same size."""
    total = sum(len(row) for row in a)
    same = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa == pb)
    return same / total


def write_pbm(path, mask):
    with open(path, "w") as f:
        f.write(f"P1\n{len(mask[0])} {len(mask)}\n")
        for row in mask:
            f.write("".join("1" if p else "0" for p in row) + "\n")


def read_pbm(path):
    """A plain PBM mask as written by write_pbm."""
    with open(path) as f:
        words = f.read().split()
    if words[0] != "P1":
        raise ValueError(f"{path}: not a plain PBM file")
    width, rows = int(words[1]), int(words[2])
    bits = "".join(words[3:])
    if len(bits) != width * rows:
        raise ValueError(f"{path}: {len(bits)} pixels for {width} x {rows}")
    return [[bits[y * width + x] == "1" for x in range(width)] for y in range(rows)]


def mask_name(picture, candidate):
    stem = os.path.basename(picture).replace(".", "_")
    return f"{stem}_{candidate}.pbm" if candidate else f"{stem}.pbm"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1])
        return 1
    outdir = argv[1]
    for picture in argv[2:]:
        ref = Reference(picture)
        for candidate, mask in ref.candidates.items():
            write_pbm(os.path.join(outdir, mask_name(picture, candidate)), mask)
        side = ("cut-out" if ref.cut_out else "dark (a photo)" if ref.photo
                else "bright" if ref.background_bright else "dark")
        print(f"{os.path.basename(picture)}: 40 x {ref.rows}, level {ref.threshold}, "
              f"background {side}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
