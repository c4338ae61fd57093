#!/usr/bin/python3
"""Stands in for tarnov with -f# (rows per frame) until the converter writes animations: the
picture's rows are frames stacked top to bottom; each frame is cut out with Pillow, converted
alone by the tarnov named in FRAMES_TARNOV with the other options, and the single-picture
tables are put together in the animation format:

  <name>frames = N                      column 0, then the constants of one frame's output
  <name>height = R                      (where written: rows of ONE frame)
  per frame k = 0 ... N-1, every table of the single output in its order, labelled
  <name><block>_<k><post> (guard lines kept); a frame equal to an earlier one writes
  <name><block>_<k> = <name><block>_<j> lines instead
  per block, in the same order: <name><block>_lo<post> and <name><block>_hi<post>, N entries
  each (`<statement> <<name><block>_<k>` and `<statement> ><name><block>_<k>`), page-guarded
  like the frame tables when the output is (-a1, -s)

Without -f it runs that tarnov as it is. -v writes the preview of frame 0; -r is refused.
Usage: frames_tarnov.py infile outfile [options] (as tarnov).
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

REAL = os.environ.get("FRAMES_TARNOV", "")


def option(args, letter):
    """The text after the last option of this letter (either case, any of tarnov's option
    characters), or None."""
    value = None
    for arg in args:
        if len(arg) >= 2 and arg[0] in "-/:\\" and arg[1].lower() == letter:
            value = arg[2:]
    return value


def digits(text):
    match = re.match(r"\s*([+-]?\d+)", text or "")
    return int(match.group(1)) if match else 0


def parse(text, name, post):
    """(constant lines, [(block, guard lines, data lines)]) of one single-picture output."""
    constants, tables = [], []
    label = re.compile(re.escape(name) + r"(bk|col|[012][ab])" + re.escape(post) + r"\s*$")
    guard = []
    for line in text.splitlines():
        m = label.match(line)
        if m:
            tables.append((m.group(1), guard, []))
            guard = []
        elif line.strip().upper().startswith(("IF ", "ALIGN", "ENDIF")):
            guard.append(line)
        elif line.startswith(name) and "=" in line:
            constants.append(line)
        elif line.strip() and tables:
            tables[-1][2].append(line)
        elif line.strip():
            constants.append(line)
    return constants, tables


def main():
    if len(sys.argv) < 3 or not REAL:
        print("usage: FRAMES_TARNOV=tarnov frames_tarnov.py infile outfile [options]")
        return 1
    infile, outfile, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    rows = option(args, "f")
    if rows is None:
        return subprocess.run([REAL, *sys.argv[1:]]).returncode
    if option(args, "r") is not None:
        print("-r (ORG lines) is refused with -f")
        return 2
    rows = digits(rows)
    picture = Image.open(infile)
    width, height = picture.size
    if rows < 1 or height % rows:
        print(f"-f{rows}: {height} rows are no whole number of frames")
        return 2
    name = option(args, "n")
    name = "screen_pf" if name is None else name
    post = option(args, "p")
    post = ":" if post is None else post
    preview = option(args, "v")
    rest = [a for a in args if not (len(a) >= 2 and a[0] in "-/:\\" and a[1].lower() in "fv")]
    outputs = []
    with tempfile.TemporaryDirectory(prefix="frames_tarnov_") as work:
        for k in range(height // rows):
            part = os.path.join(work, f"frame{k}.png")
            picture.crop((0, k * rows, width, (k + 1) * rows)).save(part)
            extra = [f"-v{preview}"] if preview and k == 0 else []
            run = subprocess.run([REAL, part, os.path.join(work, f"frame{k}.asm"), *rest, *extra],
                                 capture_output=True)
            if k == 0 or run.returncode:
                sys.stdout.buffer.write(run.stdout)
            if run.returncode:
                return run.returncode
            outputs.append(parse(open(os.path.join(work, f"frame{k}.asm"), encoding="latin-1").read(),
                                 name, post))
    constants, first = outputs[0]
    blocks = [block for block, _, _ in first]
    statement = None
    for _, _, data in first:
        statement = statement or data[0].split()[0]
    indent = re.match(r"\s*", first[0][2][0]).group(0)
    out = [f"{name}frames = {len(outputs)}"] + constants
    written = []
    for k, (_, tables) in enumerate(outputs):
        content = [data for _, _, data in tables]
        same = next((j for j, c in written if c == content), None)
        if same is not None:
            out += [f"{name}{block}_{k} = {name}{block}_{same}" for block in blocks]
            continue
        written.append((k, content))
        for block, guard, data in tables:
            out += guard + [f"{name}{block}_{k}{post}"] + data
    guarded = any(guard for _, guard, _ in first)
    count = len(outputs)
    for block in blocks:
        for half, sign in (("lo", "<"), ("hi", ">")):
            if guarded:
                out += [f"{indent}IF >. != >(. + {count} - 1)", f"{indent}ALIGN 256", f"{indent}ENDIF"]
            out.append(f"{name}{block}_{half}{post}")
            out += [f"{indent}{statement}   {sign}{name}{block}_{k}" for k in range(count)]
    with open(outfile, "w", encoding="latin-1") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
