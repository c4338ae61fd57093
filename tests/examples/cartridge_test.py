"""A cartridge made by scripts/make_cart.sh, run in MAME: between the display program's two marker
lines the screen shot shows, pixel for pixel and colour for colour, the preview picture (-v) of
the same conversion, and that preview shows the picture's playfield worked out from its pixels:
white without a colour table; with one (-t1, -t2) in each row's colour, which for the colour
pictures is exactly a console colour of their palette.

With k scanlines per row (-k#) the preview shows each row k times, as the screen shot does. A
background table (-u) shows in the preview's unlit pixels, which for an indexed picture are then
worked out with the rows' backgrounds. A fitted picture (-w#, the artwork of
tests/fixtures/artwork/) has no preview worked out here: its screen shot equals its preview, and
its backgrounds change from row to row, so that each row's COLUBK store shows where it lands. The
case "installed" runs the tarnov-cart command of a fresh install of the build in an empty
directory, with the tarnov installed beside it.

Usage: cartridge_test.py CASE (one of CASES). Needs TARNOV, TARNOV_FIXTURES,
TARNOV_SOURCE_DIR and TARNOV_BUILD_DIR in the environment; run by ctest.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playfield  # noqa: E402
from playfield import BLACK, WHITE, Image  # noqa: E402

# name: (picture, MAME system, playfield mode shown, options of make_cart.sh, preview file); the
# picture is one of tests/fixtures/artwork/ when the options fit it (-w#), else of examples/.
CASES = {
    "mode1": ("walk40.pcx", "a2600", 1, ["-m1"], "preview.pcx"),
    "mode2": ("walk40.pcx", "a2600", 2, ["-m2"], "preview.png"),
    "mode3": ("walk40.pcx", "a2600", 3, [], "preview.pcx"),
    "width20": ("walk20.pcx", "a2600", 1, ["-m2"], "preview.png"),
    # A whole NTSC picture area, rows top down in hex; and as words, upside down.
    "ntsc_top_down": ("full_ntsc.pcx", "a2600", 3, ["-o1"], "preview.pcx"),
    "ntsc_words": ("full_ntsc.pcx", "a2600", 2, ["-m2", "-o111"], "preview.png"),
    # PAL frames: a whole picture area, and mode 1.
    "pal": ("full_pal.pcx", "a2600p", 2, ["--pal", "-m2", "-c"], "preview.png"),
    "pal_mode1": ("walk40.pcx", "a2600p", 1, ["--pal", "-m1", "-o1"], "preview.pcx"),
    # Colour tables: NTSC colours in an NTSC frame, PAL colours in the PAL frame -t2 chooses.
    "colour_ntsc": ("colour40_ntsc.pcx", "a2600", 3, ["-t1"], "preview.png"),
    "colour_ntsc_mode1": ("colour40_ntsc.pcx", "a2600", 1, ["-m1", "-t1", "-o1"], "preview.pcx"),
    "colour_ntsc_mode2": ("colour40_ntsc.pcx", "a2600", 2, ["-m2", "-t1", "-o111"], "preview.pcx"),
    "colour_ntsc_width20": ("colour20_ntsc.pcx", "a2600", 1, ["-t1", "-o4"], "preview.png"),
    "colour_pal": ("colour40_pal.pcx", "a2600p", 2, ["-m2", "-t2", "-o111"], "preview.pcx"),
    "colour_pal_mode3": ("colour40_pal.pcx", "a2600p", 3, ["-t2", "-o1", "--pal"], "preview.png"),
    "colour_pal_width20": ("colour20_pal.pcx", "a2600p", 1, ["-T2", "-o225"], "preview.png"),
    # Scanlines per row: two fill an NTSC frame with 96 rows; three in mode 2 with PAL colours.
    "rows_twice": ("walk40x96.pcx", "a2600", 3, ["-k2"], "preview.png"),
    "colour_pal_mode2_thrice": ("colour40_pal.pcx", "a2600p", 2, ["-m2", "-t2", "-k3"], "preview.pcx"),
    # Background tables of fitted artwork: a photo in mode 3 with colours and dithering; mode 2's
    # exact PF2 store, mode 3 with colours and three lines a row (its longest lines), mode 1 with
    # two.
    "photo": ("photo_coffee.png", "a2600", 3, ["-w40", "-e1", "-t1", "-u"], "preview.png"),
    "background_mode2": ("photo_coffee.png", "a2600", 2, ["-w40", "-m2", "-o1", "-u"], "preview.png"),
    "background_colour_mode3_thrice": ("photo_coffee.png", "a2600", 3,
                                       ["-w40", "-t1", "-k3", "-o111", "-u"], "preview.pcx"),
    "background_width20_twice": ("screenshot_kcachegrind.png", "a2600", 1, ["-w20", "-k2", "-u"],
                                 "preview.png"),
    "installed": ("walk40.pcx", "a2600", 2, ["-m2"], "preview.png"),
    # tarnov's own background table: colour 3 as background, so colour 0 (black) is set.
    "colour_ntsc_own_background": ("colour40_ntsc.pcx", "a2600", 3, ["-t1", "-u", "-b3"], "preview.png"),
    # Both tables in mode 2 (its exact PF2 store after both colour stores) and in mode 1 in a
    # PAL frame, rows top down; a background table alone in mode 3 with 8 scanlines a row.
    "background_colour_mode2": ("photo_coffee.png", "a2600", 2, ["-w40", "-m2", "-t1", "-u"], "preview.png"),
    "background_colour_mode1_pal": ("photo_coffee.png", "a2600p", 1, ["-w40", "-m1", "-t2", "-u", "-o1"],
                                    "preview.pcx"),
    "background_mode3_eight": ("photo_coffee.png", "a2600", 3, ["-w40", "-k8", "-u"], "preview.png"),
}

VISIBLE = 8            # first colour clock of the 160 visible ones in MAME's screen shot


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
    """One character per playfield pixel: "." black, "#" lit."""
    return "".join("." if p == BLACK else "#" for p in row[::4])


def differences(got, want, got_name, want_name):
    """Lines that show the rows in which got and want differ."""
    lines = []
    for y, (g, w) in enumerate(zip(got, want)):
        if g != w:
            x = next(x for x in range(160) if g[x] != w[x])
            lines.append(f"row {y}, first at colour clock {x}: {got_name} {g[x]}, {want_name} {w[x]}\n"
                         f"  {got_name:9}{draw(g)}\n  {want_name:9}{draw(w)}")
    return lines


def expected_row_colours(picture, mode, options):
    """The colour of each row's playfield: white without a colour table; with one, the palette
    colour of the row's colour index (the row above's for a row without set pixels)."""
    if not any(o[:2] in ("-t", "-T") and o[2:] in ("1", "2") for o in options):
        return None
    palette = playfield.palette_of(picture)
    colours = []
    colour = BLACK
    for index in playfield.row_colour_indices(playfield.indices_of(picture), mode):
        if index is not None:
            colour = palette[index]
        colours.append(colour)
    return colours


def expected_on_background(picture, mode, background):
    """The screen of a conversion with -t1 -u -b#: each row's playfield in its colour on its
    background, both worked out from the picture's indices (playfield.expected_colours and
    expected_backgrounds), a black row colour on black shown as NTSC $04."""
    indices = playfield.indices_of(picture)
    palette = playfield.palette_of(picture)
    values = playfield.console_values("ntsc")
    colour_of = {value: palette[index] for index, value in values.items()}
    colour_of[playfield.VISIBLE_ON_BLACK] = (83, 83, 83)
    backgrounds = playfield.expected_backgrounds(indices, mode, background, values)
    colours = playfield.expected_colours(indices, mode, background, values, backgrounds)
    shown = playfield.shown_mode(len(indices[0]), mode)
    screen = []
    for row, colour, back in zip(indices, colours, backgrounds):
        pixels = row[:20] * 2 if shown == 1 else row
        screen.append([colour_of[colour] if pixels[x // 4] != background else colour_of[back]
                       for x in range(160)])
    return screen


def option_value(options, letter, default):
    """The value of the last option with this letter, as a number (tarnov reads the digits)."""
    value = default
    for option in options:
        if option[:2].lower() == "-" + letter:
            digits = "".join(c for c in option[2:] if c.isdigit())
            value = int(digits or "0")
    return value


def make_cartridge(case, picture, cart, preview, options, work):
    """Makes the cartridge of a case: through make_cart.sh, or the installed tarnov-cart."""
    env = dict(os.environ)
    if case == "installed":
        prefix = os.path.join(work, "prefix")
        install = subprocess.run(["cmake", "--install", os.environ["TARNOV_BUILD_DIR"], "--prefix", prefix],
                                 capture_output=True, text=True)
        if install.returncode != 0:
            playfield.fail(f"cmake --install status {install.returncode}:\n{install.stdout}{install.stderr}")
        del env["TARNOV"]
        # An empty directory, and the cartridge and preview named relative to it.
        here = os.path.join(work, "empty")
        os.makedirs(here)
        run = subprocess.run([os.path.join(prefix, "bin", "tarnov-cart"), picture, os.path.basename(cart),
                              "-v" + os.path.basename(preview)] + options,
                             cwd=here, env=env, capture_output=True, text=True)
        for name in (cart, preview):
            if os.path.exists(os.path.join(here, os.path.basename(name))):
                os.rename(os.path.join(here, os.path.basename(name)), name)
    else:
        script = os.path.join(os.environ["TARNOV_SOURCE_DIR"], "scripts", "make_cart.sh")
        run = subprocess.run([script, picture, cart, "-v" + preview] + options,
                             env=env, capture_output=True, text=True)
    if run.returncode != 0:
        playfield.fail(f"the cartridge command's status {run.returncode}:\n{run.stdout}{run.stderr}")
    if not os.path.exists(cart):
        playfield.fail("the cartridge command left no cartridge")


def read_picture(path):
    """Rows of RGB pixels of a picture."""
    im = Image.open(path).convert("RGB")
    data = im.load()
    return [[data[x, y] for x in range(im.size[0])] for y in range(im.size[1])]


def expected_preview(picture, mode, options):
    """The preview worked out from an indexed picture's pixels, each row k times with -k#."""
    rows = playfield.pixels_on(picture)
    if "-u" in options:
        screen = expected_on_background(picture, mode, option_value(options, "b", 0))
    else:
        colours = expected_row_colours(picture, mode, options)
        screen = playfield.expected_screen(rows, mode, colours or [WHITE] * len(rows))
    lines_per_row = option_value(options, "k", 1)
    return [row for row in screen for _ in range(lines_per_row)]


def check_fitted_preview(shown, lines_per_row):
    """A fitted picture's preview: 160 pixels wide, each row k times, and more colours than a
    playfield colour on one background."""
    if not shown or any(len(row) != 160 for row in shown) or len(shown) % lines_per_row:
        playfield.fail(f"the preview is {len(shown[0]) if shown else 0} x {len(shown)} pixels,"
                       f" expected 160 wide and rows of {lines_per_row}")
    for y in range(0, len(shown), lines_per_row):
        if any(shown[y + i] != shown[y] for i in range(lines_per_row)):
            playfield.fail(f"preview rows {y} ... {y + lines_per_row - 1} differ")
    colours = {p for row in shown for p in row}
    if len(colours) < 3:
        playfield.fail(f"the preview shows only {sorted(colours)}: no background table to check")


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        playfield.fail(f"usage: cartridge_test.py {'|'.join(CASES)}")
    name, system, mode, options, preview_name = CASES[sys.argv[1]]
    mame = playfield.need("/usr/games/mame")
    playfield.need("dasm")
    fitted = any(o[:2] == "-w" for o in options)
    if fitted:
        picture = os.path.join(os.environ["TARNOV_FIXTURES"], "artwork", name)
    else:
        picture = playfield.fixture(name)
    lines_per_row = option_value(options, "k", 1)

    with tempfile.TemporaryDirectory(prefix="tarnov_cart_") as work:
        cart = os.path.join(work, "picture.bin")
        preview = os.path.join(work, preview_name)
        make_cartridge(sys.argv[1], picture, cart, preview, options, work)
        if not os.path.exists(preview):
            playfield.fail("the cartridge command left no preview picture")
        shown = read_picture(preview)
        shot = run_mame(mame, system, cart, work)

    if fitted:
        check_fitted_preview(shown, lines_per_row)
    else:
        expected = expected_preview(picture, mode, options)
        if len(shown) != len(expected) or any(len(row) != 160 for row in shown):
            playfield.fail(f"the preview is {len(shown[0]) if shown else 0} x {len(shown)} pixels,"
                           f" expected 160 x {len(expected)}")
        wrong = differences(shown, expected, "preview", "expected")
        if wrong:
            playfield.fail(f"the preview differs from the picture in {len(wrong)} rows:\n"
                           + "\n".join(wrong[:8]))

    visible = [row[VISIBLE:VISIBLE + 160] for row in shot]
    lit = [y for y, row in enumerate(visible) if any(p != BLACK for p in row)]
    if not lit:
        playfield.fail("the screen shot is black")
    top = lit[0]
    bottom = top + len(shown) + 1
    mark = visible[top][0]
    if bottom >= len(visible):
        playfield.fail(f"the bottom marker line (row {bottom}) is outside the screen shot")
    for y in (top, bottom):
        if set(visible[y]) != {mark}:
            playfield.fail(f"screen shot row {y} is not a marker line: {sorted(set(visible[y]))}")
    if lit[-1] != bottom:
        playfield.fail(f"lit screen shot rows run from {top} to {lit[-1]}, expected to {bottom}")

    wrong = differences(visible[top + 1:bottom], shown, "shown", "preview")
    if wrong:
        playfield.fail(f"the screen shot differs from the preview in {len(wrong)} rows:\n"
                       + "\n".join(wrong[:8]))
    in_colour = ", in the rows' colours" if option_value(options, "t", 0) in (1, 2) else ""
    on_background = ", on the rows' backgrounds" if "-u" in options else ""
    print(f"{len(shown) // lines_per_row} rows shown as the preview shows them{in_colour}{on_background},"
          f" {lines_per_row} scanlines each, screen shot rows {top + 1} ... {bottom - 1}")


if __name__ == "__main__":
    main()
