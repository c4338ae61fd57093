"""Colour tables pick the console colour that looks nearest: tarnov's -t1 and -t2 row values for
a picture of named colours (pure red, green, blue, white, greys 32 ... 224, every NTSC and PAL
console colour; one colour a row) against tests/fixtures/artwork/colour_picks.txt, which
scikit-image's CIEDE2000 made (make_colour_table.py beside it), greys on hue 0.

A row whose colour comes out too near the background is mended to another colour, so each row
is checked where its pick is clearly apart from the background: on black without -u, or on
white with -u (the background table then gives white). While tarnov refuses -w40 (status 2)
the artwork options are not there, and while -u writes no background table the colour tables
are not: the test is skipped then (status 77); while it refuses -u
only the rows that are clear of black are checked, and a note says so.
Needs TARNOV and TARNOV_FIXTURES in the environment.
"""
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = 77
# CIEDE2000 difference to the background beyond which no row colour is expected to be mended.
CLEAR_OF_BACKGROUND = 20.0
SYSTEMS = {"ntsc": ("-t1", 5), "pal": ("-t2", 9)}   # option, first column in the table

TARNOV = os.environ["TARNOV"]
ARTWORK = os.path.join(os.environ["TARNOV_FIXTURES"], "artwork")
VALUE = re.compile(r"\$([0-9a-fA-F]{2})\b")


def table():
    """[(row, name, {system: (values accepted, difference to black, difference to white)})]."""
    rows = []
    for line in open(os.path.join(ARTWORK, "colour_picks.txt")):
        if line.startswith("#") or not line.strip():
            continue
        f = line.split()
        picks = {}
        for system, (_, col) in SYSTEMS.items():
            accepted = {int(f[col][1:], 16)}
            if f[col + 1] != "-":
                accepted |= {int(v[1:], 16) for v in f[col + 1].split(",")}
            picks[system] = (accepted, float(f[col + 2]), float(f[col + 3]))
        rows.append((int(f[0]), f[1], picks))
    return rows


def block(source, label):
    """The byte values under a label, up to the next label."""
    values, inside = [], False
    for line in source.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() == label
            continue
        if inside:
            values += [int(v, 16) for v in VALUE.findall(line)]
    return values


def colour_table(work, picture, *options):
    """(status, console, values of the colour table top row first)."""
    run = subprocess.run([TARNOV, os.path.join(ARTWORK, picture), "out.asm", "-o1", *options],
                         cwd=work, capture_output=True, text=True)
    if run.returncode != 0:
        return run.returncode, run.stdout + run.stderr, None
    return 0, run.stdout, block(open(os.path.join(work, "out.asm")).read(), "screen_pfcol:")


def main():
    rows = table()
    failures, checked, wrong = [], 0, 0
    with tempfile.TemporaryDirectory() as work:
        probe = subprocess.run([TARNOV, os.path.join(ARTWORK, "photo_coffee.png"), "out.asm",
                                "-w40"], cwd=work, capture_output=True)
        if probe.returncode == 2:
            print("SKIP: tarnov refuses -w40 (status 2): the artwork options are not there yet")
            return SKIPPED
        probe = subprocess.run([TARNOV, os.path.join(ARTWORK, "colours_on_white.pcx"), "out.asm",
                                "-t1", "-u"], cwd=work, capture_output=True)
        if probe.returncode == 0 and "screen_pfbk:" not in open(os.path.join(work, "out.asm")).read():
            print("SKIP: tarnov's -u writes no background table: the colour tables are not there yet")
            return SKIPPED
        for system, (option, _) in SYSTEMS.items():
            runs = [("colours_on_black.pcx", [option], 1)]
            status, console, _ = colour_table(work, "colours_on_white.pcx", option, "-u")
            if status == 2:
                print(f"note: tarnov refuses -u (status 2): {system} rows near black unchecked")
            else:
                runs.append(("colours_on_white.pcx", [option, "-u"], 2))
            for picture, options, far_column in runs:
                status, console, values = colour_table(work, picture, *options)
                if status != 0:
                    failures.append(f"{picture} {' '.join(options)}: status {status}\n{console}")
                    continue
                if len(values) != len(rows):
                    failures.append(f"{picture} {' '.join(options)}: {len(values)} colour "
                                    f"values for {len(rows)} rows")
                    continue
                for row, name, picks in rows:
                    accepted, to_black, to_white = picks[system]
                    if (to_black, to_white)[far_column - 1] < CLEAR_OF_BACKGROUND:
                        continue
                    checked += 1
                    if values[row] not in accepted:
                        wrong += 1
                        want = " or ".join(f"${v:02x}" for v in sorted(accepted))
                        failures.append(f"{system} {name} on {picture}: ${values[row]:02x}, "
                                        f"the nearest is {want}")
    for message in failures:
        print("FAIL: " + message)
    print(f"colour picks: {checked - wrong} passed, {wrong} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
