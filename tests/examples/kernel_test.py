"""Kernels over tarnov's -a1 tables, run in MAME: between two marker lines the screen shot shows,
pixel for pixel, the preview picture (-v) of the same conversion.

  readme      the first kernel loop of README.md ("Using the tables in your own kernel"), taken
              from the README as it stands and put into a frame of this test, over
              data/example.pcx converted with -a1 -t1 as the README says
  readme_background  the README's second loop (-t1 -u), in the same frame, over
              tests/fixtures/examples/rows40.png converted with the README's options and
              -l150: 64 rows, each in a colour and on a background both different from the row
              above's, so that a colour stored a line early or late shows
  rows_twice  a 40 x 96 picture through the cartridge command with -k2: 192 scanlines, each
              picture row on two of them, and a preview of 192 rows with each row twice

Usage: kernel_test.py CASE. Needs TARNOV, TARNOV_FIXTURES and TARNOV_SOURCE_DIR in the
environment; run by ctest.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playfield  # noqa: E402
from playfield import BLACK, WHITE  # noqa: E402
from cartridge_test import VISIBLE, differences, read_picture, run_mame  # noqa: E402

TARNOV = os.environ["TARNOV"]
SOURCE_DIR = os.environ["TARNOV_SOURCE_DIR"]

# An NTSC frame around a README loop, with the register names of the project's equates file as
# the README says: 3 lines of VSYNC, 36 of vertical blank, a red marker line, the loop's lines
# (the picture's rows), a marker line and the overscan make 262. After the loop the background
# is black again.
FRAME = """        processor 6502
        INCLUDE "tarnov_equates.asm"
MARK    = $44

        ORG $f000
reset:  sei
        cld
        ldx #0
        txa
clear:  dex
        txs
        pha
        bne clear

frame:  lda #2
        sta VBLANK
        sta VSYNC
        sta WSYNC
        sta WSYNC
        sta WSYNC
        lda #0
        sta VSYNC
        ldx #36
top:    sta WSYNC
        dex
        bne top
        lda #0
        sta VBLANK
        lda #MARK
        sta COLUPF
        lda #$ff
        sta PF0
        sta PF1
        sta PF2

{kernel}
        sta WSYNC
        lda #0
        sta COLUBK
        lda #MARK
        sta COLUPF
        lda #$ff
        sta PF0
        sta PF1
        sta PF2
        sta WSYNC
        lda #0
        sta PF0
        sta PF1
        sta PF2
        lda #2
        sta VBLANK
        ldx #{overscan}
bottom: sta WSYNC
        dex
        bne bottom
        jmp frame

        INCLUDE "picture.asm"

        ORG $fffa
        .word reset
        .word reset
        .word reset
"""


def readme_kernels():
    """The asm blocks of the README's section on kernels, and the tarnov options each names:
    the first block's from `tarnov example.pcx picture.asm ...`, the second's from
    `tarnov picture.png picture.asm ...`."""
    text = open(os.path.join(SOURCE_DIR, "README.md")).read()
    start = text.find("## Using the tables in your own kernel")
    if start < 0:
        playfield.fail("README.md has no section \"Using the tables in your own kernel\"")
    section = text[start:text.find("\n## ", start + 1)]
    blocks = re.findall(r"```asm\n(.*?)```", section, re.S)
    commands = [re.search(r"`tarnov example\.pcx picture\.asm ([^`]*)`", section),
                re.search(r"`tarnov picture\.png picture\.asm ([^`]*)`", section)]
    if len(blocks) != 2 or None in commands:
        playfield.fail("the README's kernel section lacks its two asm blocks or their tarnov commands")
    if 'INCLUDE "tarnov_equates.asm"' not in section:
        playfield.fail("the README's kernel section does not name the INCLUDE of tarnov_equates.asm")
    return [(block, command.group(1).split()) for block, command in zip(blocks, commands)]


def run_kernel(mame, work, kernel, picture, options, rows):
    """Converts picture with options and a preview, assembles kernel into the frame and runs it;
    returns (the preview's rows, the screen shot's first picture row)."""
    run = subprocess.run([TARNOV, picture, "picture.asm", *options, "-vpreview.png"], cwd=work,
                         capture_output=True)
    if run.returncode != 0:
        playfield.fail(f"tarnov status {run.returncode}: {run.stdout!r}")
    shutil.copy(os.path.join(SOURCE_DIR, "examples", "display", "tarnov_equates.asm"), work)
    frame = FRAME.replace("{kernel}", kernel).replace("{overscan}", str(29 + 192 - rows))
    _, image = playfield.dasm_wrapped(work, frame)
    if len(image) != 4096:
        playfield.fail("the frame is not a 4 KB cartridge")
    shown = read_picture(os.path.join(work, "preview.png"))
    shot = run_mame(mame, "a2600", os.path.join(work, "wrap.bin"), work)
    return shown, check_screen(shot, shown, rows)


def check_screen(shot, shown, rows):
    """The screen shot holds a marker line, then shown (the preview's rows), then a marker line."""
    visible = [row[VISIBLE:VISIBLE + 160] for row in shot]
    lit = [y for y, row in enumerate(visible) if any(p != BLACK for p in row)]
    if not lit:
        playfield.fail("the screen shot is black")
    top = lit[0]
    bottom = top + rows + 1
    if bottom >= len(visible):
        playfield.fail(f"the bottom marker line (row {bottom}) is outside the screen shot")
    for y in (top, bottom):
        if set(visible[y]) != {visible[top][0]}:
            playfield.fail(f"screen shot row {y} is not a marker line: {sorted(set(visible[y]))}")
    if lit[-1] != bottom:
        playfield.fail(f"lit screen shot rows run from {top} to {lit[-1]}, expected to {bottom}")
    if len(shown) != rows:
        playfield.fail(f"the preview has {len(shown)} rows, expected {rows}")
    wrong = differences(visible[top + 1:bottom], shown, "shown", "preview")
    if wrong:
        playfield.fail(f"the screen shot differs from the preview in {len(wrong)} rows:\n"
                       + "\n".join(wrong[:8]))
    return top


def readme(mame, work):
    kernel, options = readme_kernels()[0]
    picture = os.path.join(SOURCE_DIR, "data", "example.pcx")
    shown, top = run_kernel(mame, work, kernel, picture, options, 192)
    if not any(p not in (BLACK, WHITE) for row in shown for p in row):
        playfield.fail("the preview shows no row colours")
    print(f"the README's kernel shows the example picture as its preview, screen shot rows"
          f" {top + 1} ... {top + 192} ({' '.join(options)})")


def readme_background(mame, work):
    kernel, options = readme_kernels()[1]
    if not {"-a1", "-t1", "-u"} <= set(options):
        playfield.fail(f"the README's second loop is not for -a1 -t1 -u: {' '.join(options)}")
    shown, top = run_kernel(mame, work, kernel, playfield.fixture("rows40.png"), options + ["-l150"], 64)
    # The preview, and so the screen, has two colours in every row, and neither is the row
    # above's: a store a line off would show.
    pairs = [set(row) for row in shown]
    for y, pair in enumerate(pairs):
        if len(pair) != 2 or (y > 0 and pair & pairs[y - 1]):
            playfield.fail(f"preview row {y} has the colours {sorted(pair)}, the row above"
                           f" {sorted(pairs[y - 1]) if y else []}: not two new ones")
    print(f"the README's background loop shows a picture of new colours and backgrounds in every"
          f" row as its preview, screen shot rows {top + 1} ... {top + 64} ({' '.join(options)} -l150)")


def rows_twice(mame, work):
    picture = playfield.fixture("walk40x96.pcx")
    cart = os.path.join(work, "cart.bin")
    preview = os.path.join(work, "preview.png")
    script = os.path.join(SOURCE_DIR, "scripts", "make_cart.sh")
    run = subprocess.run([script, picture, cart, "-k2", "-v" + preview], capture_output=True, text=True)
    if run.returncode != 0:
        playfield.fail(f"make_cart.sh status {run.returncode}:\n{run.stdout}{run.stderr}")
    rows = playfield.pixels_on(picture)
    expected = playfield.expected_screen(rows, 3, [WHITE] * len(rows))
    shown = read_picture(preview)
    doubled = [row for row in expected for _ in range(2)]
    if len(shown) != 192:
        playfield.fail(f"the -k2 preview of 96 rows has {len(shown)} rows, expected 192")
    wrong = differences(shown, doubled, "preview", "expected")
    if wrong:
        playfield.fail(f"the -k2 preview differs from each row twice in {len(wrong)} rows:\n"
                       + "\n".join(wrong[:8]))
    shot = run_mame(mame, "a2600", cart, work)
    top = check_screen(shot, shown, 192)
    print(f"96 rows shown on 192 scanlines as the -k2 preview shows them, screen shot rows"
          f" {top + 1} ... {top + 192}")


CASES = {"readme": readme, "readme_background": readme_background, "rows_twice": rows_twice}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        playfield.fail(f"usage: kernel_test.py {'|'.join(CASES)}")
    mame = playfield.need("/usr/games/mame")
    playfield.need("dasm")
    with tempfile.TemporaryDirectory(prefix="tarnov_kernel_") as work:
        CASES[sys.argv[1]](mame, work)


if __name__ == "__main__":
    main()
