"""tarnov's source assembled by DASM: for every playfield mode, bytes and words, hex and binary,
both row orders, with and without ORG lines, the bytes at every label of DASM's symbol list and
listing equal the tables worked out from the picture's pixels. With an NTSC or PAL colour table
(-t1, -t2) the colour table comes first (at $f900 with ORG lines) and holds the console values
of the rows' colours, worked out from the pictures' colour indices and the console values
their palette entries are (tests/fixtures/examples/colour_values.txt); with a background table
(-u) as well, that table comes before it (at $f800) and holds the background index's value.

Needs TARNOV (the program) and TARNOV_FIXTURES in the environment; run by ctest.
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
LISTED = re.compile(r"^\s*\d+\s+([0-9a-f]{4})\s+((?:[0-9a-f]{2} )+)")


def assemble(work, source_name, with_org):
    """Assembles the tarnov output; returns (symbols, memory {address: byte})."""
    org_line = "" if with_org else "        ORG $1000\n"
    symbols, image = playfield.dasm_wrapped(
        work, f'        processor 6502\n{org_line}        INCLUDE "{source_name}"\n')
    origin = min(symbols.values()) if symbols else 0
    memory = {origin + i: b for i, b in enumerate(image)}
    # The listing shows the first bytes of each data line at its address: they must be the
    # bytes of the image there too.
    for line in open(os.path.join(work, "wrap.lst")):
        m = LISTED.match(line)
        if m:
            address = int(m.group(1), 16)
            for i, b in enumerate(m.group(2).split()):
                if memory.get(address + i) != int(b, 16):
                    playfield.fail(f"listing and image differ at ${address + i:04x}: {line.strip()}")
    return symbols, memory, origin, len(image)


def check(case, work, picture, mode, words, binary, upside_down, per_line, with_org,
          comments, background, colour_table, background_table):
    mode_bits = (128 if binary else 0) | (64 if words else 0) | (32 if upside_down else 0) | per_line
    args = [TARNOV, picture, "out.asm", f"-m{mode}", f"-o{mode_bits}",
            "-d.word" if words else "-d.byte"]
    args += ["-r"] if with_org else []
    args += ["-c"] if comments else []
    args += [f"-b{background}"] if background else []
    args += [f"-t{colour_table}"] if colour_table else []
    args += ["-u"] if background_table else []
    run = subprocess.run(args, cwd=work, capture_output=True)
    if run.returncode != 0:
        playfield.fail(f"{case}: tarnov status {run.returncode}: {run.stdout!r}")
    symbols, memory, origin, size = assemble(work, "out.asm", with_org)

    indices = playfield.indices_of(picture)
    rows = [[index != background for index in row] for row in indices]
    colours = None
    backgrounds = None
    if colour_table:
        values = playfield.console_values(("ntsc", "pal")[colour_table - 1])
        if background_table:
            backgrounds = playfield.expected_backgrounds(indices, mode, background, values)
        colours = playfield.expected_colours(indices, mode, background, values, backgrounds)
    tables = playfield.expected_tables(rows, mode, upside_down, words, colours, backgrounds)
    wanted = {"screen_pf" + suffix for suffix, _, _ in tables}
    if set(symbols) != wanted:
        playfield.fail(f"{case}: symbols {sorted(symbols)}, expected {sorted(wanted)}")
    address = 0x1000
    end = origin
    for suffix, page, data in tables:
        label = "screen_pf" + suffix
        if with_org:
            address = page << 8
        if symbols[label] != address:
            playfield.fail(f"{case}: {label} at ${symbols[label]:04x}, expected ${address:04x}")
        if any(address + i not in memory for i in range(len(data))):
            playfield.fail(f"{case}: {label} has fewer than its {len(data)} bytes")
        got = bytes(memory[address + i] for i in range(len(data)))
        if got != data:
            playfield.fail(f"{case}: {label} holds {got.hex()}, expected {data.hex()}")
        address += len(data)
        end = address
    # Nothing but the tables: the image ends with the last one.
    if origin + size != end:
        playfield.fail(f"{case}: image ends at ${origin + size:04x}, the last table at ${end:04x}")


def main():
    # (picture, mode, colour table): the colour pictures' palettes are console colours of the
    # system their table names.
    pictures = [("walk40.pcx", 1, 0), ("walk40.pcx", 2, 0), ("walk40.pcx", 3, 0),
                ("walk20.pcx", 2, 0), ("colour40_ntsc.pcx", 3, 1), ("colour40_ntsc.pcx", 1, 1),
                ("colour40_pal.pcx", 2, 2), ("colour20_pal.pcx", 3, 2)]
    count = 0
    with tempfile.TemporaryDirectory(prefix="tarnov_dasm_") as work:
        for (name, mode, colour_table), words, binary, upside_down, with_org in itertools.product(
                pictures, (False, True), (False, True), (False, True), (False, True)):
            count += 1
            per_line = (1, 4, 15)[count % 3]
            comments = count % 2 == 0
            # Colour 3 as background in some runs: colour 0 then counts as on.
            background = 3 if count % 5 == 0 else 0
            # A background table (-u) in some runs with a colour table.
            background_table = colour_table != 0 and count % 4 == 1
            case = (f"{name} -m{mode}{f' -t{colour_table}' if colour_table else ''}"
                    f" {'word' if words else 'byte'} {'binary' if binary else 'hex'}"
                    f" {'upside down' if upside_down else 'top down'} {per_line} per line"
                    f"{' ORG' if with_org else ''}{' comments' if comments else ''}"
                    f"{f' background {background}' if background else ''}"
                    f"{' background table' if background_table else ''}")
            check(case, work, playfield.fixture(name), mode, words, binary, upside_down, per_line,
                  with_org, comments, background, colour_table, background_table)
    print(f"{count} conversions assembled and checked")


if __name__ == "__main__":
    main()
