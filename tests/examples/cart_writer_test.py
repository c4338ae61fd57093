"""Every cartridge tarnov's -x writes is, byte for byte, the one DASM assembles from the display
program (examples/display/display.asm) around tarnov's own source of the same run, the way the
cartridge command did before -x: -r (ORG lines) for one picture, -a1 for frames, -d.byte or
-d.word, and the defines taken from the options. The cases are every combination of the defines
that change the display program's code (mode 1, 2, 3 and a 20-pixel picture; colour table;
background table; row order; 1 ... 8 scanlines per row; one picture, frames with byte or with
word pointer tables), each with NTSC or PAL timing, padding (-z) now and then and a frame time of
its own; the animations have a frame equal to an earlier one. Tables too large for the 4 KB give
the byte counts DASM's own check gives.

Usage: cart_writer_test.py. Needs TARNOV, TARNOV_FIXTURES and TARNOV_SOURCE_DIR in the
environment; run by ctest.
"""
import concurrent.futures
import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

TARNOV = os.environ["TARNOV"]
FIXTURES = os.environ["TARNOV_FIXTURES"]
SOURCE = os.environ["TARNOV_SOURCE_DIR"]
DISPLAY = os.path.join(SOURCE, "examples", "display")
PHOTO = os.path.join(FIXTURES, "artwork", "photo_coffee.png")
FRAME_ROWS = 24


def run(command, cwd):
    """The command's exit status and its standard output and error together."""
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    return done.returncode, done.stdout.decode("latin-1")


def animation_pictures(work):
    """frames40.pcx's four frames of 24 rows stacked as 0, 1, 0, 2, 3 (the third equal to the
    first), 40 pixels wide and its left half 20 wide, written by Pillow."""
    source = Image.open(os.path.join(FIXTURES, "examples", "frames40.pcx"))
    order = [0, 1, 0, 2, 3]
    names = {}
    for width in (40, 20):
        stacked = Image.new("P", (width, FRAME_ROWS * len(order)))
        stacked.putpalette(source.getpalette())
        for place, frame in enumerate(order):
            part = source.crop((0, frame * FRAME_ROWS, width, (frame + 1) * FRAME_ROWS))
            stacked.paste(part, (0, place * FRAME_ROWS))
        names[width] = os.path.join(work, "frames%d.png" % width)
        stacked.save(names[width])
    return names


def old_way(work, name, source_options, defines):
    """The image DASM assembles from display.asm with tarnov's source of this case: its bytes,
    or the exit status and output of DASM."""
    shutil.copy(os.path.join(work, name + ".asm"), os.path.join(work, name, "picture.asm"))
    status, said = run(["dasm", os.path.join(DISPLAY, "display.asm"), "-I" + DISPLAY, "-f3", "-ocart.bin"]
                       + ["-D%s=%d" % item for item in defines.items()], os.path.join(work, name))
    if status != 0:
        return None, said
    with open(os.path.join(work, name, "cart.bin"), "rb") as image:
        return image.read(), said


def check(work, pictures, index, case):
    """Makes the case's cartridge both ways; returns a failure line, or None."""
    kind, colours, background, upside, lines, animation = case
    mode, width = kind
    pal = index % 2 == 1
    table = 0 if not colours else (2 if index % 4 in (1, 3) else 1)
    # The frame as the colour table chooses it, or said by the -x setting.
    setting = "" if (table == 2) == pal and index % 3 else ("pal," if pal else "ntsc,")
    area = 228 if pal else 192
    frame_time = 1 + index * 37 % 255
    words = animation == "words" or (animation == "none" and index % 5 == 2)
    mode_bits = (0x40 if words else 0) | (0x20 if upside else 0) | 1
    options = ["-m%d" % mode, "-o%d" % mode_bits, "-k%d" % lines, "-t%d" % table]
    if background:
        options.append("-u")
    if index % 7 == 3:
        options.append("-z")
    if animation == "none":
        picture = PHOTO
        options += ["-w%d" % width, "-y%d" % (area // lines), "-r"]
    else:
        picture = pictures[width]
        options += ["-f%d" % FRAME_ROWS, "-a1"]
    name = "case%d" % index
    os.mkdir(os.path.join(work, name))
    statement = ".word" if words else ".byte"
    options += ["-d" + statement, "-nscreen_pf", "-p:", "-18", "-23",
                "-x%stime%d,%s" % (setting, frame_time, os.path.join(work, name + ".bin"))]
    status, said = run([TARNOV, picture, name + ".asm"] + options, work)
    what = "case %d (%s)" % (index, " ".join(options[:-1]))
    if status != 0:
        return "%s: tarnov ended with status %d:\n%s" % (what, status, said)
    with open(os.path.join(work, name + ".asm")) as source:
        text = source.read()
    defines = {"MODE": 1 if width == 20 else mode, "UPSIDE": int(upside), "PAL": int(pal),
               "COLOURS": int(colours), "ROWLINES": lines, "BACKGROUND": int(background)}
    if animation == "none":
        size = re.findall(r"(?:Picture|Fitted) size: (\d+)x(\d+)", said)
        defines["ROWS"] = int(size[-1][1])
    else:
        defines["ROWS"] = int(re.search(r"^screen_pfheight = (\d+)$", text, re.M).group(1))
        defines["FRAMES"] = int(re.search(r"^screen_pfframes = (\d+)$", text, re.M).group(1))
        defines["FRAMETIME"] = frame_time
        defines["WORDS"] = int(words)
    expected, dasm_said = old_way(work, name, options, defines)
    if expected is None:
        return "%s: dasm refused %s:\n%s" % (what, defines, dasm_said)
    with open(os.path.join(work, name + ".bin"), "rb") as image:
        made = image.read()
    if made != expected:
        differ = [a for a in range(min(len(made), len(expected))) if made[a] != expected[a]]
        return "%s: %d bytes differ from DASM's, the first at $%04x" % (what, len(differ), 0xf000 + differ[0])
    shutil.rmtree(os.path.join(work, name))
    return None


def check_tables_too_large(work):
    """Three frames of 192 rows: tarnov's refusal names the byte counts of DASM's own check."""
    picture = os.path.join(FIXTURES, "examples", "frames_big.png")
    status, said = run([TARNOV, picture, "big.asm", "-f192", "-a1", "-d.byte", "-nscreen_pf", "-p:",
                        "-xbig.bin"], work)
    found = re.search(r'Cartridge "big.bin" not written: the tables need (\d+) bytes, more than the (\d+) bytes '
                      r"a 4 KB cartridge has for them\.", said)
    if status != 31 or found is None or os.path.exists(os.path.join(work, "big.bin")):
        return ["tables over 4 KB: status %d, no refusal or an image:\n%s" % (status, said)]
    os.mkdir(os.path.join(work, "big"))
    shutil.copy(os.path.join(work, "big.asm"), os.path.join(work, "big", "picture.asm"))
    _, dasm_said = run(["dasm", os.path.join(DISPLAY, "display.asm"), "-I" + DISPLAY, "-f3", "-ocart.bin",
                        "-DROWS=192", "-DFRAMES=3", "-DMODE=3"], os.path.join(work, "big"))
    need = re.search(r"the tables need\s+(\d+)\s+bytes, the cartridge has\s+(\d+)", dasm_said)
    if need is None or need.groups() != found.groups():
        return ["tables over 4 KB: tarnov says %s, DASM says %s" % (found.groups(), dasm_said)]
    return []


def main():
    work = tempfile.mkdtemp(prefix="tarnov_cart_writer_")
    try:
        shutil.copytree(os.path.join(SOURCE, "data", "tool.dat"), os.path.join(work, "tool.dat"))
        if os.path.exists(os.path.join(SOURCE, "data", "tool.ini")):
            shutil.copy(os.path.join(SOURCE, "data", "tool.ini"), work)
        pictures = animation_pictures(work)
        cases = list(itertools.product([(1, 40), (2, 40), (3, 40), (2, 20)], [False, True], [False, True],
                                       [False, True], range(1, 9), ["none", "bytes", "words"]))
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            failures = [f for f in pool.map(lambda item: check(work, pictures, *item), enumerate(cases)) if f]
        failures += check_tables_too_large(work)
    finally:
        shutil.rmtree(work)
    for failure in failures[:20]:
        print("FAIL", failure)
    if failures:
        print("%d of %d cases failed" % (len(failures), len(cases) + 1))
        return 1
    print("%d cartridges of -x equal DASM's" % len(cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
