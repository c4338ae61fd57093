"""Real pictures fitted to 40 pixels: tarnov's set pixels against a reference of Pillow's.

For each picture of tests/fixtures/artwork, tarnov -w40 (fit, automatic level, the border's
side as background) must agree with the reference mask (reference.py) in at least 95 % of the
pixels; with -w40 -e1 (Floyd-Steinberg) each whole 8 x 8 block keeps the fitted picture's
mean brightness (Pillow's "L" / 255) within 0.10; the silhouette comes out with its subject
set and its white background not. The set pixels are read from the preview (-v, a PCX file:
4 colour clocks per playfield pixel, set pixels in white, the rest black; playfield mode 3,
the default, shows the 40 pixels as they are).

The row count is tarnov's (the preview's height); where it differs from the NTSC aspect's the
reference is fitted to tarnov's rows and a note says so. A cut-out's output may match any of
its three candidate masks (reference.py says why); its dithered run has no brightness check.

Needs TARNOV and TARNOV_FIXTURES in the environment; Debian's /usr/bin/python3 with Pillow.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402

AGREEMENT = 0.95
BLOCK = 8
BLOCK_BRIGHTNESS = 0.10

PICTURES = ["photo_coffee.png", "photo_coffee.pcx", "grey_camera.png", "silhouette_horse.png",
            "silhouette_horse.pcx", "logo_mame_on_red.png", "icon_gvim_alpha.png",
            "screenshot_kcachegrind.png", "portrait_astronaut.png", "logo_mame_on_white.png",
            "sprite_lbreakout_rgba.png", "sprite_lbreakout_palette.png", "line_art_australia.png"]
SILHOUETTES = {"silhouette_horse.png", "silhouette_horse.pcx"}

TARNOV = os.environ["TARNOV"]
ARTWORK = os.path.join(os.environ["TARNOV_FIXTURES"], "artwork")


def convert(work, picture, *options):
    """Runs tarnov on a picture with a PCX preview; (status, console, preview mask or None)."""
    preview = os.path.join(work, "preview.pcx")
    if os.path.exists(preview):
        os.remove(preview)
    # -y0: every row the picture's look gives, as the references have them.
    run = subprocess.run([TARNOV, os.path.join(ARTWORK, picture), "out.asm", *options, "-y0",
                          "-vpreview.pcx"], cwd=work, capture_output=True, text=True)
    mask = shown(preview) if run.returncode == 0 else None
    return run.returncode, run.stdout + run.stderr, mask


def shown(path):
    """Rows of 40 booleans: the playfield pixels the preview shows in a colour."""
    im = reference.Image.open(path).convert("RGB")
    width, rows = im.size
    if width != 160:
        raise AssertionError(f"preview {width} pixels wide, not 160")
    px = im.load()
    return [[px[4 * x + 1, y] != (0, 0, 0) for x in range(40)] for y in range(rows)]


def expected_masks(picture, ref):
    """{candidate: mask}: the committed masks where tarnov's rows are the NTSC aspect's,
    else the reference's own at tarnov's rows."""
    committed = {}
    for candidate in ref.candidates:
        path = os.path.join(ARTWORK, "expected", reference.mask_name(picture, candidate))
        if os.path.exists(path):
            committed[candidate] = reference.read_pbm(path)
    if committed and all(len(m) == ref.rows for m in committed.values()):
        return committed
    return ref.candidates


def best_match(mask, masks):
    name, share = max(((n, reference.agreement(mask, m)) for n, m in masks.items()),
                      key=lambda item: item[1])
    return name or "reference", share


def block_errors(mask, ref):
    """[(x, y, shown, wanted)] of whole 8 x 8 blocks whose share of bright pixels (set pixels
    on the bright side of the level) is off the fitted picture's mean brightness by more than
    BLOCK_BRIGHTNESS."""
    errors = []
    for by in range(0, ref.rows - BLOCK + 1, BLOCK):
        for bx in range(0, 40 - BLOCK + 1, BLOCK):
            cells = [(x, y) for y in range(by, by + BLOCK) for x in range(bx, bx + BLOCK)]
            bright = sum(1 for x, y in cells if mask[y][x] != ref.background_bright) / len(cells)
            wanted = sum(ref.luma[y][x] for x, y in cells) / (255 * len(cells))
            if abs(bright - wanted) > BLOCK_BRIGHTNESS:
                errors.append((bx, by, bright, wanted))
    return errors


def upright_errors(mask, ref):
    """Ways in which a dark subject on white fails to come out set on an unset background."""
    dark = [(x, y) for y in range(ref.rows) for x in range(40) if ref.luma[y][x] < 64]
    light = [(x, y) for y in range(ref.rows) for x in range(40) if ref.luma[y][x] > 192]
    problems = []
    if not dark or not light:
        return [f"the fitted picture has {len(dark)} dark and {len(light)} light pixels"]
    dark_set = sum(1 for x, y in dark if mask[y][x]) / len(dark)
    light_unset = sum(1 for x, y in light if not mask[y][x]) / len(light)
    if dark_set < AGREEMENT:
        problems.append(f"only {dark_set:.1%} of the subject set")
    if light_unset < AGREEMENT:
        problems.append(f"{1 - light_unset:.1%} of the white background set")
    return problems


def check_picture(work, picture):
    """[failure messages] of one picture, plain and dithered."""
    failures = []
    status, console, mask = convert(work, picture, "-w40")
    if status != 0:
        return [f"{picture} -w40: status {status}\n{console}"]
    rows = len(mask)
    ref = reference.Reference(os.path.join(ARTWORK, picture), rows)
    width, height = reference.Image.open(os.path.join(ARTWORK, picture)).size
    aspect_rows = reference.rows_for(width, height)
    if rows != aspect_rows:
        print(f"note: {picture}: tarnov made {rows} rows, the NTSC aspect gives {aspect_rows}; "
              f"compared at {rows}")
    name, share = best_match(mask, expected_masks(picture, ref))
    print(f"{picture} -w40: {share:.1%} of the pixels as the {name} mask "
          f"(level {ref.threshold}, {rows} rows)")
    if share < AGREEMENT:
        failures.append(f"{picture} -w40: {share:.1%} agree with the {name} mask, "
                        f"under {AGREEMENT:.0%}")
    if picture in SILHOUETTES:
        failures += [f"{picture} -w40: {p}" for p in upright_errors(mask, ref)]

    status, console, dithered = convert(work, picture, "-w40", "-e1")
    if status != 0:
        return failures + [f"{picture} -w40 -e1: status {status}\n{console}"]
    if len(dithered) != rows:
        failures.append(f"{picture} -w40 -e1: {len(dithered)} rows, -w40 alone {rows}")
    elif ref.cut_out:
        print(f"{picture} -w40 -e1: a cut-out, no brightness check")
    else:
        errors = block_errors(dithered, ref)
        print(f"{picture} -w40 -e1: {len(errors)} of the 8 x 8 blocks off in brightness")
        for bx, by, got, wanted in errors[:5]:
            failures.append(f"{picture} -w40 -e1: block at ({bx}, {by}) shows {got:.2f} "
                            f"bright, the picture {wanted:.2f}")
    return failures


def main():
    results = []
    with tempfile.TemporaryDirectory() as work:
        for picture in PICTURES:
            results.append(check_picture(work, picture))
    failed = [f for f in results if f]
    for failures in failed:
        for message in failures:
            print("FAIL: " + message)
    print(f"artwork: {len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
