"""A cartridge made by scripts/make_cart.sh, run in MAME: the screen shot shows the picture's
playfield, one line per row, between the display program's two marker lines.

Usage: cartridge_test.py CASE (one of CASES). Needs TARNOV, TARNOV_FIXTURES and
TARNOV_SOURCE_DIR in the environment; run by ctest.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playfield  # noqa: E402
from playfield import Image  # noqa: E402

# name: (picture, MAME system, playfield mode shown, options of make_cart.sh)
CASES = {
    "mode1": ("walk40.pcx", "a2600", 1, ["-m1"]),
    "mode2": ("walk40.pcx", "a2600", 2, ["-m2"]),
    "mode3": ("walk40.pcx", "a2600", 3, []),
    "width20": ("walk20.pcx", "a2600", 1, ["-m2"]),
    # A whole NTSC picture area, rows top down in hex; and as words, upside down.
    "ntsc_top_down": ("full_ntsc.pcx", "a2600", 3, ["-o1"]),
    "ntsc_words": ("full_ntsc.pcx", "a2600", 2, ["-m2", "-o111"]),
    # A whole PAL picture area.
    "pal": ("full_pal.pcx", "a2600p", 2, ["--pal", "-m2", "-c"]),
}

VISIBLE = 8            # first colour clock of the 160 visible ones in MAME's screen shot
BLACK = (0, 0, 0)


def run_mame(mame, system, cart, work):
    """Runs the cartridge for a second; returns the screen shot's rows of RGB pixels."""
    for folder in ("snap", "cfg", "nvram", "runtime"):
        os.makedirs(os.path.join(work, folder))
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
    args = [mame, system, "-cart", cart, "-video", "none", "-sound", "none",
            "-seconds_to_run", "1", "-nothrottle", "-skip_gameinfo", "-noreadconfig",
            "-snapshot_directory", os.path.join(work, "snap"), "-snapname", "final",
            "-homepath", work, "-cfg_directory", os.path.join(work, "cfg"),
            "-nvram_directory", os.path.join(work, "nvram")]
    try:
        run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        playfield.fail("mame did not end")
    shot = os.path.join(work, "snap", "final.png")
    if run.returncode != 0 or not os.path.exists(shot):
        playfield.fail(f"mame status {run.returncode}, no screen shot:\n{run.stdout}{run.stderr}")
    im = Image.open(shot).convert("RGB")
    width, height = im.size
    data = im.load()
    return [[data[x, y] for x in range(width)] for y in range(height)]


def draw(row):
    return "".join("#" if on else "." for on in row[::4])


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        playfield.fail(f"usage: cartridge_test.py {'|'.join(CASES)}")
    name, system, mode, options = CASES[sys.argv[1]]
    mame = playfield.need("/usr/games/mame")
    playfield.need("dasm")
    picture = playfield.fixture(name)
    rows = playfield.pixels_on(picture)
    expected = playfield.expected_screen(rows, mode)

    with tempfile.TemporaryDirectory(prefix="tarnov_cart_") as work:
        cart = os.path.join(work, "picture.bin")
        script = os.path.join(os.environ["TARNOV_SOURCE_DIR"], "scripts", "make_cart.sh")
        run = subprocess.run([script, picture, cart] + options, capture_output=True, text=True)
        if run.returncode != 0:
            playfield.fail(f"make_cart.sh status {run.returncode}:\n{run.stdout}{run.stderr}")
        shot = run_mame(mame, system, cart, work)

    visible = [row[VISIBLE:VISIBLE + 160] for row in shot]
    lit = [y for y, row in enumerate(visible) if any(p != BLACK for p in row)]
    if not lit:
        playfield.fail("the screen shot is black")
    top = lit[0]
    bottom = top + len(rows) + 1
    mark = visible[top][0]
    if bottom >= len(visible):
        playfield.fail(f"the bottom marker line (row {bottom}) is outside the screen shot")
    for y in (top, bottom):
        if set(visible[y]) != {mark}:
            playfield.fail(f"screen shot row {y} is not a marker line: {sorted(set(visible[y]))}")
    if lit[-1] != bottom:
        playfield.fail(f"lit screen shot rows run from {top} to {lit[-1]}, expected to {bottom}")

    colours = {p for row in visible[top + 1:bottom] for p in row} - {BLACK}
    if len(colours) > 1:
        playfield.fail(f"the playfield has several colours: {sorted(colours)}")
    white = colours.pop() if colours else None
    if white is not None and not (white[0] == white[1] == white[2] and white[0] >= 200):
        playfield.fail(f"the playfield is not white but {white}")
    if white == mark:
        playfield.fail("the marker lines have the playfield's colour")

    wrong = []
    for y, want in enumerate(expected):
        got = [p != BLACK for p in visible[top + 1 + y]]
        if got != want:
            wrong.append(f"row {y}:\n  shown    {draw(got)}\n  expected {draw(want)}")
    if wrong:
        playfield.fail(f"{len(wrong)} rows differ (one character per playfield pixel):\n"
                       + "\n".join(wrong[:8]))
    print(f"{len(rows)} rows shown as expected, screen shot rows {top + 1} ... {bottom - 1}")


if __name__ == "__main__":
    main()
