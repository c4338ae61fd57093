"""What the 2600 shows of a picture, worked out from its pixels as Pillow decodes them.

The playfield registers are described by the order in which the beam shows their bits; the
expected tables and the expected screen both follow from that order, without tarnov's code.
Row colours follow from the pictures' colour indices and the console values that
tests/fixtures/examples/colour_values.txt gives their palette entries.
"""
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image
except ImportError:
    print("FAIL: Pillow missing: scripts/setup_packages.sh installs python3-pil for /usr/bin/python3")
    sys.exit(1)

# Bits of each register in the order the beam shows them across one half of the screen:
# PF0 bits 4 ... 7, PF1 bits 7 ... 0, PF2 bits 0 ... 7; a reflected half shows the reverse.
HALF = [("PF0", b) for b in (4, 5, 6, 7)] + [("PF1", b) for b in range(7, -1, -1)] \
    + [("PF2", b) for b in range(8)]
REFLECTED = HALF[::-1]

# The labels of each mode's tables with the page tarnov's ORG lines give them, and the
# register bits (half, register) each holds: "a" tables the left half, "b" the right one.
BLOCKS = {
    1: [("0a", 0xfa, 0, "PF0"), ("1a", 0xfb, 0, "PF1"), ("2a", 0xfc, 0, "PF2")],
    2: [("0a", 0xfa, 0, "PF0"), ("1a", 0xfb, 0, "PF1"), ("2a", 0xfc, 0, "PF2"),
        ("2b", 0xfd, 1, "PF2"), ("1b", 0xfe, 1, "PF1"), ("0b", 0xff, 1, "PF0")],
    3: [("0a", 0xfa, 0, "PF0"), ("1a", 0xfb, 0, "PF1"), ("2a", 0xfc, 0, "PF2"),
        ("0b", 0xfd, 1, "PF0"), ("1b", 0xfe, 1, "PF1"), ("2b", 0xff, 1, "PF2")],
}


BLACK = (0, 0, 0)
WHITE = (255, 255, 255)   # colour value $0e, NTSC and PAL alike


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need(program):
    """Path of a program the tests cannot do without; a missing one fails the test."""
    path = shutil.which(program) or (program if os.access(program, os.X_OK) else None)
    if path is None:
        fail(f"{program} not found: scripts/setup_packages.sh installs it (see scripts/packages.txt)")
    return path


def dasm_wrapped(work, wrapper):
    """Assembles wrapper (the text of wrap.asm) in work with DASM; returns (symbols {name:
    value}, the raw image bytes). A DASM error fails the test."""
    with open(os.path.join(work, "wrap.asm"), "w") as f:
        f.write(wrapper)
    run = subprocess.run([need("dasm"), "wrap.asm", "-f3", "-owrap.bin", "-swrap.sym", "-lwrap.lst"],
                         cwd=work, capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"dasm status {run.returncode}:\n{run.stdout}{run.stderr}")
    symbols = {}
    for line in open(os.path.join(work, "wrap.sym")):
        parts = line.split()
        if len(parts) >= 2 and not line.startswith("---"):
            symbols[parts[0]] = int(parts[1], 16)
    return symbols, open(os.path.join(work, "wrap.bin"), "rb").read()


def fixture(name):
    return os.path.join(os.environ["TARNOV_FIXTURES"], "examples", name)


def indices_of(path):
    """Rows of colour indices of a palette picture."""
    im = Image.open(path)
    if im.mode != "P":
        fail(f"{path} is not a palette picture")
    width, height = im.size
    data = im.load()
    return [[data[x, y] for x in range(width)] for y in range(height)]


def pixels_on(path, background=0):
    """Rows of on/off pixels of a palette picture: on where the index differs from background."""
    return [[index != background for index in row] for row in indices_of(path)]


def palette_of(path):
    """The 256 (red, green, blue) entries of a palette picture's palette."""
    flat = Image.open(path).getpalette() or []
    flat += [0] * (768 - len(flat))
    return [tuple(flat[i:i + 3]) for i in range(0, 768, 3)]


def console_values(system):
    """{palette index: console colour value} of the colour fixtures, system "ntsc" or "pal"."""
    column = {"ntsc": 1, "pal": 2}[system]
    values = {}
    for line in open(fixture("colour_values.txt")):
        if line.strip() and not line.startswith("#"):
            parts = line.split()
            values[int(parts[0])] = int(parts[column].lstrip("$"), 16)
    return values


def shown_mode(width, mode):
    """Playfield mode as shown: a 20-pixel picture has only the left half's tables."""
    return 1 if width == 20 else mode


def register_bytes(row, mode):
    """{(half, register): byte} of one picture row for the given mode."""
    halves = [HALF, REFLECTED if mode == 2 else HALF]
    values = {}
    for half in range(2 if mode != 1 else 1):
        for i, (register, bit) in enumerate(halves[half]):
            key = (half, register)
            values.setdefault(key, 0)
            if row[20 * half + i]:
                values[key] |= 1 << bit
    return values


def row_colour_indices(indices, mode, background=0):
    """Each row's colour index: the one most of its shown pixels have among those that differ
    from background (the left half alone in mode 1 and for 20-pixel pictures), the lowest on a
    tie; None for a row without such pixels."""
    shown = 20 if shown_mode(len(indices[0]), mode) == 1 else 40
    colours = []
    for row in indices:
        counts = {}
        for index in row[:shown]:
            if index != background:
                counts[index] = counts.get(index, 0) + 1
        colours.append(min(counts, key=lambda i: (-counts[i], i)) if counts else None)
    return colours


# The value a black row colour ($00, index 0 of the colour pictures) takes on the black
# background so that it stays visible: the nearest grey at least 20 apart in CIELAB lightness,
# NTSC (83, 83, 83) and PAL (57, 57, 57) alike.
VISIBLE_ON_BLACK = 0x04


def expected_colours(indices, mode, background, values, backgrounds=None):
    """The colour table's values, top row first: each row's colour index as a console value,
    a row without set pixels repeating the row above, 0 above the first set pixel; black on a
    black background (the row's value in backgrounds, black without them) moves to
    VISIBLE_ON_BLACK."""
    table = []
    value = 0
    for y, index in enumerate(row_colour_indices(indices, mode, background)):
        if index is not None:
            on_black = backgrounds is None or backgrounds[y] == 0
            value = values[index] or (VISIBLE_ON_BLACK if on_black else 0)
        table.append(value)
    return table


def expected_backgrounds(indices, mode, background, values):
    """The background table's values, top row first: the background index's console value in
    each row that shows a pixel of it, the row above's in the others, 0 above the first."""
    shown = 20 if shown_mode(len(indices[0]), mode) == 1 else 40
    table = []
    value = 0
    for row in indices:
        if background in row[:shown]:
            value = values[background]
        table.append(value)
    return table


def in_memory(data, upside_down, words):
    """The bytes of one table, top row first in data, as they stand in memory."""
    data = list(data[::-1] if upside_down else data)
    # A word holds two rows, low byte first; an odd row count leaves a high byte of 0.
    if words and len(data) % 2:
        data.append(0)
    return bytes(data)


def expected_tables(rows, mode, upside_down, words, colours=None, backgrounds=None):
    """[(label suffix, page, bytes)] as the tables stand in memory; with colours (the colour
    table's values, top row first) the colour table first, and before it, with backgrounds,
    the background table."""
    mode = shown_mode(len(rows[0]) if rows else 20, mode)
    encoded = [register_bytes(row, mode) for row in rows]
    tables = []
    if backgrounds is not None:
        tables.append(("bk", 0xf8, in_memory(backgrounds, upside_down, words)))
    if colours is not None:
        tables.append(("col", 0xf9, in_memory(colours, upside_down, words)))
    for suffix, page, half, register in BLOCKS[mode]:
        tables.append((suffix, page, in_memory([r[(half, register)] for r in encoded],
                                               upside_down, words)))
    return tables


def expected_screen(rows, mode, row_colours):
    """The 160 colour clocks of each row, (red, green, blue): the playfield's pixels in the
    row's colour (row_colours, top row first), the rest black."""
    mode = shown_mode(len(rows[0]), mode)
    screen = []
    for row, colour in zip(rows, row_colours):
        pixels = row[:20] * 2 if mode == 1 else row
        screen.append([colour if pixels[x // 4] else BLACK for x in range(160)])
    return screen
