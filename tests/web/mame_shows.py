"""A cartridge run in MAME shows a preview picture: between the display program's two marker
lines, the screen shot's rows (colour clocks 8 ... 167) equal the preview's, pixel for pixel.
The helpers are those of the cartridge test (tests/examples/cartridge_test.py).

Usage: mame_shows.py CARTRIDGE PREVIEW [SYSTEM] (SYSTEM a2600, the default, or a2600p).
Exits 0 when they are equal, else prints FAIL and the rows that differ and exits 1.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
import cartridge_test  # noqa: E402
import playfield  # noqa: E402
from playfield import BLACK  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        playfield.fail("usage: mame_shows.py CARTRIDGE PREVIEW [SYSTEM]")
    cart, preview = sys.argv[1], sys.argv[2]
    system = sys.argv[3] if len(sys.argv) == 4 else "a2600"
    mame = playfield.need("/usr/games/mame")
    shown = cartridge_test.read_picture(preview)
    with tempfile.TemporaryDirectory(prefix="tarnov_web_mame_") as work:
        shot = cartridge_test.run_mame(mame, system, os.path.abspath(cart), work)
    start = cartridge_test.VISIBLE
    visible = [row[start:start + 160] for row in shot]
    lit = [y for y, row in enumerate(visible) if any(p != BLACK for p in row)]
    if not lit:
        playfield.fail("the screen shot is black")
    top = lit[0]
    bottom = top + len(shown) + 1
    if bottom >= len(visible):
        playfield.fail(f"the bottom marker line (row {bottom}) is outside the screen shot")
    for y in (top, bottom):
        if len(set(visible[y])) != 1:
            playfield.fail(f"screen shot row {y} is not a marker line: {sorted(set(visible[y]))}")
    if lit[-1] != bottom:
        playfield.fail(f"lit screen shot rows run from {top} to {lit[-1]}, expected to {bottom}")
    wrong = cartridge_test.differences(visible[top + 1:bottom], shown, "shown", "preview")
    if wrong:
        playfield.fail(f"the screen shot differs from the preview in {len(wrong)} rows:\n" + "\n".join(wrong[:8]))
    print(f"screen shot rows {top + 1} ... {bottom - 1} show the preview's {len(shown)} rows")


if __name__ == "__main__":
    main()
