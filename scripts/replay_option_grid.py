#!/usr/bin/env python3
"""Replays a grid of tarnov command lines through two builds and compares what each run leaves.

Usage: scripts/replay_option_grid.py REFERENCE_TARNOV CANDIDATE_TARNOV

Every case runs in a fresh directory per program, with the same fixture pictures copied in and
argv[0] set to "tarnov", so the console echo is the same for both. A case is identical when the
exit status, standard output, standard error and every file left in the directory (name and
bytes) agree. Prints the differing cases and the count; exits 1 when any case differs.
"""

import itertools
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")

# Pictures of the grid: 20 and 40 pixels wide, odd and even heights, PCX and PNG, colour rows,
# and the pictures that are refused (no rows, width 21, too tall, damaged PNG).
PICTURES = [
    "converter/two_rows.pcx",          # 20 x 2
    "converter/modes40.pcx",           # 40 x 3, odd
    "converter/palette_magick.pcx",    # 40 x 8
    "converter/planar_netpbm.pcx",     # 40 x 8, 16-colour planar
    "examples/walk20.pcx",             # 20 x 25, odd
    "examples/walk40.pcx",             # 40 x 47, odd
    "examples/colour20_pal.pcx",       # 20 x 61, odd, colour rows
    "examples/colour40_ntsc.pcx",      # 40 x 61, odd, colour rows
    "colour_preview/rows40_pal.pcx",   # 40 x 8, colour rows with ties and empty rows
    "png/scene_pillow_indexed.png",    # 40 x 12 indexed PNG
    "png/scene_magick_rgb.png",        # 40 x 12 truecolour PNG
    "png/art_netpbm_grey1.png",        # 20 x 6 greyscale PNG
    "pcx/scene_netpbm_packed4.pcx",    # 40 x 12 packed 4-bit PCX
]
REFUSED_PICTURES = [
    "converter/no_rows.pcx",
    "converter/width21.pcx",
    "converter/tall2049.pcx",
    "png/tall_3000.png",
    "png/bad_crc_idat.png",
    "png/truncated_in_idat.png",
    "png/magick_grey2.png",            # 21 wide
]
TALL_PICTURES = ["converter/tall2048.pcx", "examples/full_pal.pcx"]

# -o: every combination of the binary, word and upside-down bits with 1, 2, 3 and 15 values per
# line, and the values whose other bits matter (unused bit 4, bits above 7, negative).
MODE_BITS = [str(high + count) for high in range(0, 256, 32) for count in (1, 2, 3, 15)]
MODE_BITS += ["17", "300", "-1", "258", "111", "194"]

OPTION_SETS = (
    [[]]
    + [["-o" + bits] for bits in MODE_BITS]
    + [["-m1"], ["-m2"], ["-m3"], ["-M2x"]]
    + [["-c"], ["-r"], ["-c", "-r"], ["/C", ":R", "\\o3"]]
    + [["-t0"], ["-t1"], ["-t2"], ["-t1", "-r"], ["-T2", "-m2", "-o3", "-c", "-r"], ["-t1", "-m1", "-o15"]]
    + [["-b1"], ["-b5"], ["-b256"], ["-b-1"], ["-B7", "-t2"]]
    + [["-nPF_"], ["-n"], ["-p="], ["-p"], ["-n%s%d_", "-p", "-r"]]
    + [["-dBYTE"], ["-d.byte", "-o66"], ["-d"], ["-10"], ["-1-4", "-20"], ["-212", "-11", "-r", "-o7"]]
    + [["-vview.pcx"], ["-vview.png"], ["-vVIEW.PNG", "-t1"], ["-vview.pcx", "-t2", "-m2"],
       ["-vview.png", "-t1", "-m1"], ["-vview.png", "-m2", "-c", "-r", "-o227"]]
    + [["-c", "-r", "-t1", "-m2", "-o194", "-b3", "-nX", "-p=", "-d.byte", "-14", "-21", "-vv.png"]]
)

# Command lines that stop before or during option parsing, or on a file name: run once each
# (the picture named is two_rows.pcx, copied in as pic.pcx).
STOPS = [
    [],
    ["pic.pcx"],
    ["pic.pcx", "pic.pcx"],
    ["pic.pcx", "./pic.pcx"],
    ["pic.pcx", "out.asm", "-h"],
    ["pic.pcx", "out.asm", "-c", "-?", "-x"],
    ["pic.pcx", "out.asm", "-H"],
    ["pic.pcx", "out.asm", "-x"],
    ["pic.pcx", "out.asm", "picture2.pcx"],
    ["pic.pcx", "out.asm", "-"],
    ["pic.pcx", "out.asm", ""],
    ["pic.pcx", "out.asm", "+c"],
    ["pic.pcx", "out.asm", "-x", "-m9", "-o0"],
    ["pic.pcx", "out.asm", "-o0"],
    ["pic.pcx", "out.asm", "-o16"],
    ["pic.pcx", "out.asm", "-o33", "-m7", "-q"],
    ["pic.pcx", "out.asm", "-m0"],
    ["pic.pcx", "out.asm", "-m4"],
    ["pic.pcx", "out.asm", "-M-2"],
    ["pic.pcx", "out.asm", "-t3"],
    ["pic.pcx", "out.asm", "-c", "/T-1", "-x"],
    ["pic.pcx", "out.asm", "-v"],
    ["pic.pcx", "out.asm", "-vp.pcx", "-V"],
    ["pic.pcx", "out.asm", "-vpic.pcx"],
    ["pic.pcx", "out.asm", "-vout.asm"],
    ["pic.pcx", "out.asm", "-v./out.asm"],
    ["pic.pcx", "out.asm", "-110001"],
    ["pic.pcx", "out.asm", "-299999999999"],
    ["pic.pcx", "out.asm", "-10000"],
    ["missing.pcx", "out.asm"],
    ["missing.png", "out.asm", "-vp.png"],
    ["pic.pcx", "no/such/dir/out.asm"],
    ["pic.pcx", "out.asm", "-vno/such/dir/p.pcx"],
    ["pic.pcx", "out.asm", "-vno/such/dir/p.png"],
    ["no_rows.pcx", "out.asm", "-vp.pcx"],
    ["no_rows.pcx", "out.asm", "-vp.png", "-t1"],
    ["no_rows.pcx", "out.asm", "-r", "-c", "-o66"],
    ["pic.pcx", "/dev/null"],
    ["pic.pcx", "out.asm", "-v/dev/null"],
]


def cases():
    for picture in PICTURES:
        for options in OPTION_SETS:
            yield [picture], [os.path.basename(picture), "out.asm"] + options
    for picture, options in itertools.product(REFUSED_PICTURES, [[], ["-t1", "-vp.png"], ["-m1", "-c"]]):
        yield [picture], [os.path.basename(picture), "out.asm"] + options
    for picture, options in itertools.product(TALL_PICTURES, [[], ["-c", "-r", "-t2", "-vp.png"], ["-o66", "-vp.pcx"]]):
        yield [picture], [os.path.basename(picture), "out.asm"] + options
    for args in STOPS:
        yield ["converter/two_rows.pcx:pic.pcx", "converter/no_rows.pcx"], args


def directory_files(directory):
    files = {}
    for base, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, directory)] = f.read()
    return files


def run(program, pictures, args, directory):
    for picture in pictures:
        source, _, target = picture.partition(":")
        shutil.copyfile(os.path.join(FIXTURES, source), os.path.join(directory, target or os.path.basename(source)))
    done = subprocess.run(["tarnov"] + args, executable=program, cwd=directory, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return done.returncode, done.stdout, done.stderr, directory_files(directory)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2])
        return 2
    reference, candidate = (os.path.abspath(p) for p in sys.argv[1:])
    same = 0
    differing = []
    with tempfile.TemporaryDirectory(prefix="tarnov_grid") as work:
        for number, (pictures, args) in enumerate(cases()):
            results = []
            for side, program in (("a", reference), ("b", candidate)):
                directory = os.path.join(work, "%d%s" % (number, side))
                os.mkdir(directory)
                results.append(run(program, pictures, args, directory))
                shutil.rmtree(directory)
            if results[0] == results[1]:
                same += 1
            else:
                parts = ("status", "stdout", "stderr", "files")
                what = [parts[i] for i in range(4) if results[0][i] != results[1][i]]
                differing.append((args, what))
    for args, what in differing:
        print("differs (%s): tarnov %s" % (", ".join(what), " ".join(repr(a) for a in args)))
    print("%d identical, %d differing" % (same, len(differing)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
