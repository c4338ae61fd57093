"""Animated cartridges (make_cart.sh -f#) run in MAME: a screen shot after every video frame
shows, between the display program's two marker lines, exactly one of the frames' previews
(tarnov -v of that frame cut from the sheet and converted alone), pixel for pixel; the shots
run through the frames in order, each for the frame time (8 video frames, or --frame-time=#)
and back to frame 0 after the last.

A tarnov that does not know -f yet has frames_tarnov.py stand in for it (see there). The sheet
tests/fixtures/examples/frames40.pcx holds four 40 x 24 frames that differ.

Usage: frames_test.py CASE (one of CASES). Needs TARNOV, TARNOV_FIXTURES and
TARNOV_SOURCE_DIR in the environment; run by ctest.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import playfield  # noqa: E402
from playfield import BLACK, Image  # noqa: E402
from cartridge_test import VISIBLE, differences, read_picture  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 24               # rows of one frame of frames40.pcx
FRAMES = 4

# name: (MAME system, options of make_cart.sh besides -f24, frame time), and for a sheet of
# frames40.pcx's frames in another order, that order. The exact row lines (mode 2 with a
# background table, mode 3 with both tables, one scanline a row) and the longest other ones
# among them; a frame equal to an earlier one, which the source gives as labels of that one's.
CASES = {
    "mode3": ("a2600", [], 8),
    "mode2_colour_background": ("a2600", ["-m2", "-t1", "-u"], 8),
    "mode3_colour_background": ("a2600", ["-t1", "-u", "--frame-time=5"], 5),
    "mode2_background_top_down": ("a2600", ["-m2", "-u", "-o1", "--frame-time=3"], 3),
    "mode1_colour_thrice": ("a2600", ["-m1", "-t1", "-k3", "--frame-time=13"], 13),
    "mode3_colour_background_twice": ("a2600", ["-t1", "-u", "-k2"], 8),
    "mode2_colour_words_pal": ("a2600p", ["-m2", "-t2", "-o111", "-k2"], 8),
    "width20_colour_background": ("a2600", ["-t1", "-u", "--frame-time=1"], 1),
    "mode3_background_top_down": ("a2600", ["-u", "-o1"], 8),
    "mode2_colour": ("a2600", ["-m2", "-t1"], 8),
    "repeated_frame": ("a2600", ["-t1", "-u", "--frame-time=4"], 4, (0, 1, 2, 1)),
}

SNAP_SCRIPT = """local screen = manager.machine.screens[":screen"]
local count = 0
emu.register_frame_done(function()
  count = count + 1
  screen:snapshot(string.format("shot%03d.png", count))
  if count == {shots} then manager.machine:exit() end
end)
"""


def animating_tarnov():
    """(the tarnov that makes the animation, its environment): TARNOV itself when it knows -f,
    else frames_tarnov.py over it."""
    tarnov = os.environ["TARNOV"]
    run = subprocess.run([tarnov, "-h"], capture_output=True)
    usage = run.stdout + run.stderr
    if b"\n-f#" in usage:
        return tarnov, dict(os.environ)
    return os.path.join(HERE, "frames_tarnov.py"), dict(os.environ, FRAMES_TARNOV=tarnov)


def tarnov_options(options):
    """The options of a case that tarnov gets for one frame alone (not the command's own)."""
    return [o for o in options if not o.startswith("--")]


def frame_previews(sheet, options, work):
    """The preview (rows of RGB pixels) of each frame of the sheet, converted alone."""
    previews = []
    picture = Image.open(sheet)
    for k in range(FRAMES):
        frame = os.path.join(work, f"frame{k}.png")
        picture.crop((0, k * ROWS, picture.size[0], (k + 1) * ROWS)).save(frame)
        preview = os.path.join(work, f"preview{k}.png")
        run = subprocess.run([os.environ["TARNOV"], frame, os.path.join(work, f"frame{k}.asm"),
                              *tarnov_options(options), "-v" + preview], capture_output=True)
        if run.returncode != 0 or not os.path.exists(preview):
            playfield.fail(f"tarnov on frame {k}: status {run.returncode}: {run.stdout!r}")
        previews.append(read_picture(preview))
    return previews


def run_mame(system, cart, shots, work):
    """Runs the cartridge for shots video frames; returns the screen shot of each."""
    for folder in ("snap", "cfg", "nvram", "runtime"):
        os.makedirs(os.path.join(work, folder))
    script = os.path.join(work, "shots.lua")
    with open(script, "w") as f:
        f.write(SNAP_SCRIPT.replace("{shots}", str(shots)))
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
    args = [playfield.need("/usr/games/mame"), system, "-cart", cart, "-video", "none", "-sound", "none",
            "-seconds_to_run", "60", "-nothrottle", "-skip_gameinfo", "-noreadconfig",
            "-snapshot_directory", os.path.join(work, "snap"), "-homepath", work,
            "-cfg_directory", os.path.join(work, "cfg"), "-nvram_directory", os.path.join(work, "nvram"),
            "-autoboot_script", script, "-autoboot_delay", "0"]
    try:
        run = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        playfield.fail("mame did not end")
    images = []
    for n in range(1, shots + 1):
        path = os.path.join(work, "snap", f"shot{n:03d}.png")
        if not os.path.exists(path):
            playfield.fail(f"mame status {run.returncode}, no screen shot {n}:\n{run.stdout}{run.stderr}")
        images.append(read_picture(path))
    return images


def picture_rows(shot, height):
    """(top, the rows between the two marker lines of a screen shot, height of them), or None
    when the shot has no such lines (the first video frames, before the program's own)."""
    visible = [row[VISIBLE:VISIBLE + 160] for row in shot]
    lit = [y for y, row in enumerate(visible) if any(p != BLACK for p in row)]
    if not lit or lit[0] + height + 1 >= len(visible):
        return None
    top, bottom = lit[0], lit[0] + height + 1
    mark = visible[top][0]
    if set(visible[top]) != {mark} or set(visible[bottom]) != {mark} or lit[-1] != bottom:
        return None
    return top, visible[top + 1:bottom]


def check_aliases(sheet, options, first, work):
    """The source of a sheet with a frame equal to an earlier one gives that frame's tables as
    labels set to the earlier frame's, and writes no tables of its own."""
    source = os.path.join(work, "aliases.asm")
    tarnov, env = animating_tarnov()
    run = subprocess.run([tarnov, sheet, source, f"-f{ROWS}", "-a1", *tarnov_options(options)], env=env,
                         capture_output=True, cwd=work)
    if run.returncode != 0:
        playfield.fail(f"{tarnov} status {run.returncode}: {run.stdout!r}")
    text = open(source).read().splitlines()
    for k, j in enumerate(first):
        if j != k and (f"screen_pf0a_{k} = screen_pf0a_{j}" not in text or f"screen_pf0a_{k}:" in text):
            playfield.fail(f"frame {k}, equal to frame {j}, is not given as labels of frame {j}'s tables")


def mixed(before, after):
    """The rows MAME shows when after follows before: each colour component the mean of the
    two, rounded down."""
    return [[tuple((a + b) // 2 for a, b in zip(p, q)) for p, q in zip(row_b, row_a)]
            for row_b, row_a in zip(before, after)]


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        playfield.fail(f"usage: frames_test.py {'|'.join(CASES)}")
    system, options, frame_time, *order = CASES[sys.argv[1]]
    order = order[0] if order else tuple(range(FRAMES))
    playfield.need("dasm")
    sheet = playfield.fixture("frames40.pcx")
    with tempfile.TemporaryDirectory(prefix="tarnov_frames_") as work:
        if order != tuple(range(FRAMES)):
            sheet = os.path.join(work, "order.pcx")
            original = Image.open(playfield.fixture("frames40.pcx"))
            copy = original.copy()
            for k, source in enumerate(order):
                copy.paste(original.crop((0, source * ROWS, 40, (source + 1) * ROWS)), (0, k * ROWS))
            copy.save(sheet)
        if "width20" in sys.argv[1]:
            # The sheet's left half: four 20-pixel frames.
            sheet = os.path.join(work, "sheet20.pcx")
            Image.open(playfield.fixture("frames40.pcx")).crop((0, 0, 20, FRAMES * ROWS)).save(sheet)
        previews = frame_previews(sheet, options, work)
        # Each frame stands for the first one equal to it; frames that follow each other differ.
        first = [next(j for j in range(FRAMES) if previews[j] == previews[k]) for k in range(FRAMES)]
        if first != [order.index(source) for source in order] or \
                any(previews[k] == previews[(k + 1) % FRAMES] for k in range(FRAMES)):
            playfield.fail(f"the frames' previews are equal as {first}, the sheet's order {order} wants otherwise")
        if len(set(first)) < FRAMES:
            check_aliases(sheet, options, first, work)
        cart = os.path.join(work, "frames.bin")
        tarnov, env = animating_tarnov()
        env["TARNOV"] = tarnov
        run = subprocess.run([os.path.join(os.environ["TARNOV_SOURCE_DIR"], "scripts", "make_cart.sh"),
                              sheet, cart, f"-f{ROWS}", *options], env=env, capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(cart):
            playfield.fail(f"make_cart.sh status {run.returncode}:\n{run.stdout}{run.stderr}")
        if f"{FRAMES} frames of {frame_time} video frames" not in run.stdout:
            playfield.fail(f"make_cart.sh does not report {FRAMES} frames of {frame_time}: {run.stdout}")
        # Two rounds of the animation and a frame time more.
        shots = run_mame(system, cart, (2 * FRAMES + 1) * frame_time + 4, work)

    height = len(previews[0])
    shown = []
    for n, shot in enumerate(shots, 1):
        found = picture_rows(shot, height)
        if found is None:
            # MAME's first video frames, before the program has drawn one.
            if shown or n > 3:
                playfield.fail(f"screen shot {n} has no picture between marker lines {height + 1} apart")
            continue
        top, rows = found
        match = [k for k, preview in enumerate(previews) if rows == preview]
        if not match and (shown or n > 1):
            # MAME shows each pixel that changed from the video frame before as the mean of the
            # two (of what the program drew, not of the shot): the first video frame of a new
            # frame is its preview mixed with the last frame's, the first of all one mixed with
            # the shot before.
            if shown:
                before = previews[shown[-1]]
            else:
                before = [row[VISIBLE:VISIBLE + 160] for row in shots[n - 2][top + 1:top + 1 + height]]
            match = [k for k, preview in enumerate(previews) if rows == mixed(before, preview)]
        if not match and not shown and n <= 3:
            continue        # mixed with what MAME drew before the program's first video frame
        if not match:
            near = min(range(FRAMES), key=lambda k: len(differences(rows, previews[k], "shown", "preview")))
            wrong = differences(rows, previews[near], "shown", "preview")
            playfield.fail(f"screen shot {n} is none of the frames; it differs from frame {near}'s preview"
                           f" in {len(wrong)} rows:\n" + "\n".join(wrong[:8]))
        shown.append(match[0])
    if len(shown) < 2 * FRAMES * frame_time:
        playfield.fail(f"only {len(shown)} of {len(shots)} screen shots show the picture")

    # Runs of the same frame: frame 0 first (its first run may have begun before the first
    # shot that shows it), then each frame for exactly frame_time shots, in order; the last
    # run may be cut short by the end of the shots.
    runs = []
    for k in shown:
        if runs and runs[-1][0] == k:
            runs[-1][1] += 1
        else:
            runs.append([k, 1])
    shown_order = [k for k, _ in runs]
    if shown_order != [first[i % FRAMES] for i in range(len(shown_order))]:
        playfield.fail(f"frames shown in the order {shown_order}, expected {first * 2} ...")
    lengths = [n for _, n in runs]
    if lengths[0] > frame_time or any(n != frame_time for n in lengths[1:-1]) or lengths[-1] > frame_time:
        playfield.fail(f"frames shown for {lengths} video frames, expected {frame_time} each")
    print(f"{len(shown)} screen shots show the {FRAMES} frames' previews in order, {frame_time} video frames"
          f" each, through {len(runs)} runs ({' '.join(options) or 'no options'})")


if __name__ == "__main__":
    main()
