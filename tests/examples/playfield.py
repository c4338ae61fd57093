"""What the 2600 shows of a picture, worked out from its pixels as Pillow decodes them.

The playfield registers are described by the order in which the beam shows their bits; the
expected tables and the expected screen both follow from that order, without tarnov's code.
"""
import os
import shutil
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


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def need(program):
    """Path of a program the tests cannot do without; a missing one fails the test."""
    path = shutil.which(program) or (program if os.access(program, os.X_OK) else None)
    if path is None:
        fail(f"{program} not found: scripts/setup_packages.sh installs it (see scripts/packages.txt)")
    return path


def fixture(name):
    return os.path.join(os.environ["TARNOV_FIXTURES"], "examples", name)


def pixels_on(path, background=0):
    """Rows of on/off pixels of a palette picture: on where the index differs from background."""
    im = Image.open(path)
    if im.mode != "P":
        fail(f"{path} is not a palette picture")
    width, height = im.size
    data = im.load()
    return [[data[x, y] != background for x in range(width)] for y in range(height)]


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


def expected_tables(rows, mode, upside_down, words):
    """[(label suffix, page, bytes)] as the tables stand in memory."""
    mode = shown_mode(len(rows[0]) if rows else 20, mode)
    encoded = [register_bytes(row, mode) for row in rows]
    if upside_down:
        encoded.reverse()
    tables = []
    for suffix, page, half, register in BLOCKS[mode]:
        data = [r[(half, register)] for r in encoded]
        # A word holds two rows, low byte first; an odd row count leaves a high byte of 0.
        if words and len(data) % 2:
            data.append(0)
        tables.append((suffix, page, bytes(data)))
    return tables


def expected_screen(rows, mode):
    """The 160 colour clocks of each row: True where the playfield is on."""
    mode = shown_mode(len(rows[0]), mode)
    screen = []
    for row in rows:
        pixels = row[:20] * 2 if mode == 1 else row
        screen.append([pixels[x // 4] for x in range(160)])
    return screen
