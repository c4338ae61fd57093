"""What a picture should look like as a 40-pixel playfield, worked out with Pillow alone.

The picture is fitted to 40 pixels wide in linear light (Pillow's bicubic filter on float
channels, colours weighted by alpha), with as many rows as keep its look on an NTSC console;
each pixel's brightness is Pillow's "L" of the fitted sRGB colour; Otsu's method picks the
level; the side of the level that holds most of the picture's border is background, the other
side set. Transparent pixels (alpha under one half) are background. A cut-out, a picture whose
border is mostly transparent, has no border side to go by: it may come out as its silhouette
(every opaque pixel set) or thresholded inside it, so it has three candidate masks.

Run as a program it writes the expected masks of the artwork pictures (plain PBM, 1 = set):
    /usr/bin/python3 reference.py OUTDIR PICTURE...
"""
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
        self.opaque = [[a >= OPAQUE for a in row] for row in self.alphas]
        levels = [self.luma[y][x] for y in range(self.rows) for x in range(WIDTH)
                  if self.opaque[y][x]]
        self.threshold = otsu(levels) if levels else 0
        edge = [(x, y) for x, y in border(self.rows, WIDTH) if self.opaque[y][x]]
        self.cut_out = len(edge) * 2 < len(border(self.rows, WIDTH))
        bright_edge = sum(1 for x, y in edge if self.luma[y][x] > self.threshold)
        # A tie keeps the dark side as background, as the console's background is black.
        self.background_bright = bright_edge * 2 > len(edge)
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
        side = "cut-out" if ref.cut_out else ("bright" if ref.background_bright else "dark")
        print(f"{os.path.basename(picture)}: 40 x {ref.rows}, level {ref.threshold}, "
              f"background {side}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
