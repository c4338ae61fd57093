"""tarnov's -a1 output assembled by DASM as it stands, with INCLUDE: for every playfield mode,
bytes and words, hex and binary, both row orders, with and without colour tables, padding (-z)
and scanlines per row (-k#), from several start addresses. The symbol list holds the labels and
the height constant (and with -k# the lines constant); each table starts where the page guard
puts it (the next page when it would cross one, where it is otherwise; on a page when it is
longer than one), read from the listing's label lines, holds the bytes worked out from the
picture's pixels, and with -z exactly one 0 entry follows it.

Needs TARNOV and TARNOV_FIXTURES in the environment; run by ctest.
"""
import itertools
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playfield  # noqa: E402

TARNOV = os.environ["TARNOV"]
# A listing line of a label alone: line number, address, name.
LABEL_LINE = re.compile(r"^\s*\d+\s+([0-9a-f]{4})\s+([A-Za-z_@][\w.@]*)\s*$")
PAGE = 256


def assemble(work, origin):
    """Assembles out.asm from origin on; returns (symbols, listed label addresses, memory)."""
    symbols, image = playfield.dasm_wrapped(
        work, f'        processor 6502\n        ORG ${origin:04x}\n        INCLUDE "out.asm"\n')
    listed = {}
    for line in open(os.path.join(work, "wrap.lst")):
        m = LABEL_LINE.match(line)
        if m:
            listed[m.group(2)] = int(m.group(1), 16)
    return symbols, listed, {origin + i: b for i, b in enumerate(image)}, origin + len(image)


def convert(work, picture, options):
    """Runs tarnov -a1 with options; returns its console text."""
    run = subprocess.run([TARNOV, picture, "out.asm", "-a1", *options], cwd=work, capture_output=True)
    if run.returncode != 0:
        playfield.fail(f"tarnov -a1 {' '.join(options)}: status {run.returncode}: {run.stdout!r}")
    return run.stdout.decode("latin-1")


def check(case, work, picture, mode, words, binary, upside_down, per_line, colour_table,
          padding, lines_per_row, origin):
    """Converts and assembles one case; returns (tables moved by the guard, tables that stayed)."""
    mode_bits = (128 if binary else 0) | (64 if words else 0) | (32 if upside_down else 0) | per_line
    options = [f"-m{mode}", f"-o{mode_bits}"]
    options += [f"-t{colour_table}"] if colour_table else []
    options += ["-z"] if padding else []
    options += [f"-k{lines_per_row}"] if lines_per_row else []
    console = convert(work, picture, options)
    symbols, listed, memory, end = assemble(work, origin)

    indices = playfield.indices_of(picture)
    rows = [[index != 0 for index in row] for row in indices]
    colours = None
    if colour_table:
        values = playfield.console_values(("ntsc", "pal")[colour_table - 1])
        colours = playfield.expected_colours(indices, mode, 0, values)
    tables = playfield.expected_tables(rows, mode, upside_down, words, colours)

    constants = {"screen_pfheight": len(rows)}
    if lines_per_row:
        constants["screen_pflines"] = len(rows) * lines_per_row
    wanted = {"screen_pf" + suffix for suffix, _, _ in tables} | set(constants)
    if set(symbols) != wanted:
        playfield.fail(f"{case}: symbols {sorted(symbols)}, expected {sorted(wanted)}")
    for name, value in constants.items():
        if symbols[name] != value:
            playfield.fail(f"{case}: {name} = {symbols[name]}, expected {value}")

    entry = bytes(2 if words else 1)
    moved = stayed = 0
    address = origin
    for suffix, _, data in tables:
        label = "screen_pf" + suffix
        size = len(data) + (len(entry) if padding else 0)
        if size > PAGE or address // PAGE != (address + size - 1) // PAGE:
            placed = -(-address // PAGE) * PAGE
            moved += placed != address
            stayed += placed == address
            address = placed
        else:
            stayed += 1
        if listed.get(label) != address or symbols[label] != address:
            playfield.fail(f"{case}: {label} listed at {listed.get(label)}, symbol ${symbols[label]:04x},"
                           f" expected ${address:04x}")
        got = bytes(memory.get(address + i, -1) & 255 for i in range(size))
        want = data + (entry if padding else b"")
        if got != want:
            playfield.fail(f"{case}: {label} holds {got.hex()}, expected {want.hex()}")
        address += size
    # Nothing but the tables and the guards' fill: the image ends with the last table.
    if end != address:
        playfield.fail(f"{case}: image ends at ${end:04x}, the last table at ${address:04x}")
    warned = "Warning: tables of" in console
    if warned != (size > PAGE):
        playfield.fail(f"{case}: tables of {size} bytes, console {console!r}")
    return moved, stayed


def page_guard_places_the_first_table(work):
    """47 bytes from $10d1 end at $10ff and stay; from $10d2 they would cross and move to
    $1100; from $10e0 they move too; from $1080 they stay."""
    picture = playfield.fixture("walk40.pcx")
    convert(work, picture, ["-o1"])
    for origin, expected in ((0x10d1, 0x10d1), (0x10d2, 0x1100), (0x10e0, 0x1100), (0x1080, 0x1080)):
        _, listed, _, _ = assemble(work, origin)
        if listed.get("screen_pf0a") != expected:
            playfield.fail(f"from ${origin:04x} screen_pf0a is listed at {listed.get('screen_pf0a')},"
                           f" expected ${expected:04x}")


def main():
    # (picture, mode, colour table) as in dasm_tables_test.py, and a picture of 2048 rows whose
    # tables are longer than a page.
    pictures = [("walk40.pcx", 1, 0), ("walk40.pcx", 2, 0), ("walk40.pcx", 3, 0),
                ("walk20.pcx", 2, 0), ("colour40_ntsc.pcx", 3, 1), ("colour40_ntsc.pcx", 1, 1),
                ("colour40_pal.pcx", 2, 2), ("colour20_pal.pcx", 3, 2), ("full_ntsc.pcx", 2, 0)]
    origins = (0x1000, 0x10e0, 0x10c3, 0x1081, 0x1001)
    count = moved = stayed = 0
    with tempfile.TemporaryDirectory(prefix="tarnov_kernel_tables_") as work:
        page_guard_places_the_first_table(work)
        cases = list(itertools.product(pictures, (False, True), (False, True), (False, True)))
        cases += [((os.path.join(os.environ["TARNOV_FIXTURES"], "converter", "tall2048.pcx"), 3, 0),
                   words, False, True) for words in (False, True)]
        for (name, mode, colour_table), words, binary, padding in cases:
            count += 1
            upside_down = count % 2 == 0
            per_line = (1, 4, 15)[count % 3]
            lines_per_row = (0, 1, 2, 8)[count % 4]
            origin = origins[count % len(origins)]
            picture = name if os.path.isabs(name) else playfield.fixture(name)
            case = (f"{os.path.basename(name)} -m{mode}{f' -t{colour_table}' if colour_table else ''}"
                    f" {'word' if words else 'byte'} {'binary' if binary else 'hex'}"
                    f" {'upside down' if upside_down else 'top down'} {per_line} per line"
                    f"{' -z' if padding else ''}{f' -k{lines_per_row}' if lines_per_row else ''}"
                    f" from ${origin:04x}")
            m, s = check(case, work, picture, mode, words, binary, upside_down, per_line,
                         colour_table, padding, lines_per_row, origin)
            moved += m
            stayed += s
    if moved == 0 or stayed == 0:
        playfield.fail(f"the cases moved {moved} tables and left {stayed}: both must occur")
    print(f"{count} conversions assembled and checked; the guard moved {moved} tables, left {stayed}")


if __name__ == "__main__":
    main()
