#!/usr/bin/env bash
# scripts/make_cart.sh refuses what it cannot make and says why in one line: pictures taller
# than a frame's picture area, a missing tarnov, an unknown option of its own, a conversion
# tarnov refuses, scanlines per row outside 1 ... 8 or rows x scanlines over the frame. The
# largest pictures each frame takes are accepted; a colour table chooses its frame unless --pal
# or --ntsc say otherwise, and a preview lands where its name says. -k1 is not passed on, so it
# works with a tarnov that does not know -k. A fitted picture (-w#) counts with its fitted rows.
# Animations (-f#): the frame time's range and the 4 KB the tables must fit.
# Needs TARNOV, TARNOV_FIXTURES and TARNOV_SOURCE_DIR in the environment; run by ctest.
set -uo pipefail
script=$TARNOV_SOURCE_DIR/scripts/make_cart.sh
pictures=$TARNOV_FIXTURES/examples
artwork=$TARNOV_FIXTURES/artwork
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnov_make_cart_XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# refused NAME PATTERN PICTURE [options]: non-zero status, no image, and the last line on
# standard error matches PATTERN; when tarnov did not run, that line is all there is.
refused() {
    local name=$1 pattern=$2 picture=$3
    shift 3
    rm -f "$work/out.bin"
    "$script" "$picture" "$work/out.bin" "$@" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    if [ $status -eq 0 ] || [ -e "$work/out.bin" ] || ! tail -n 1 "$work/stderr" | grep -q -- "$pattern" \
            || { [ "${TARNOV_RAN:-0}" -eq 0 ] && [ "$(wc -l <"$work/stderr")" -ne 1 ]; }; then
        echo "FAIL $name: status $status, standard error:"
        cat "$work/stderr"
        [ ! -e "$work/out.bin" ] || echo "(and an image was left behind)"
        failed=1
    fi
}

refused "193 rows in NTSC" "the picture has 193 rows, more than the 192 picture lines of an NTSC frame" \
    "$pictures/over_ntsc.pcx"
refused "228 rows in NTSC" "228 rows, more than the 192 picture lines of an NTSC frame" "$pictures/full_pal.pcx" -m2
refused "229 rows in PAL" "229 rows, more than the 228 picture lines of a PAL frame" "$pictures/over_pal.pcx" --pal
TARNOV=$work/none refused "no tarnov" "no tarnov at $work/none" "$pictures/walk40.pcx"
refused "unknown own option" "unknown option --secam" "$pictures/walk40.pcx" --secam
refused "no picture" "no picture $work/none.pcx" "$work/none.pcx"
TARNOV_RAN=1 refused "tarnov refusing -m4" "tarnov failed with status 11" "$pictures/walk40.pcx" -m4
grep -q "Unkown playfield mode: 4" "$work/stderr" || { echo "FAIL: tarnov's message not shown"; failed=1; }
for k in 0 9 -1 ""; do
    refused "-k$k" "^make_cart.sh: ${k:-0} scanlines per row: the display program shows 1 ... 8$" \
        "$pictures/walk40.pcx" "-k$k"
done
refused "96 rows of 3 in NTSC" \
    "^make_cart.sh: the picture has 96 rows of 3 scanlines, 288 lines, more than the 192 picture lines of an NTSC frame$" \
    "$pictures/walk40x96.pcx" -k3
refused "47 rows of 5 in PAL" \
    "47 rows of 5 scanlines, 235 lines, more than the 228 picture lines of a PAL frame$" \
    "$pictures/walk40.pcx" -k5 --pal

for standard in ntsc pal; do
    if ! "$script" "$pictures/full_$standard.pcx" "$work/$standard.bin" "--$standard" >"$work/stdout" 2>"$work/stderr" \
            || [ "$(stat -c %s "$work/$standard.bin" 2>/dev/null)" != 4096 ]; then
        echo "FAIL: full_$standard.pcx not made into a 4 KB image:"
        cat "$work/stderr"
        failed=1
    fi
done
# made NAME LINE PICTURE [options]: status 0, a 4 KB image, and LINE (after the image's name)
# on standard output.
made() {
    local name=$1 line=$2 picture=$3
    shift 3
    rm -f "$work/out.bin"
    if ! "$script" "$picture" "$work/out.bin" "$@" >"$work/stdout" 2>"$work/stderr" \
            || [ "$(stat -c %s "$work/out.bin" 2>/dev/null)" != 4096 ] \
            || [ "$(cat "$work/stdout")" != "$work/out.bin: $line" ]; then
        echo "FAIL $name: expected \"$line\", standard output and error:"
        cat "$work/stdout" "$work/stderr"
        failed=1
    fi
}

made "NTSC colour table" "mode 3, 61 rows, NTSC, colour table" "$pictures/colour40_ntsc.pcx" -t1
made "PAL colour table" "mode 2, 61 rows, PAL, colour table" "$pictures/colour40_pal.pcx" -m2 -T2
made "PAL colour table, NTSC frame" "mode 1, 61 rows, NTSC, colour table" "$pictures/colour20_pal.pcx" -t2 --ntsc
made "NTSC colour table, PAL frame" "mode 3, 61 rows, PAL, colour table" "$pictures/colour40_ntsc.pcx" --pal -t1
made "colour table off again" "mode 3, 61 rows, NTSC" "$pictures/colour40_pal.pcx" -t2 -t0
TARNOV_RAN=1 refused "tarnov refusing -t3" "tarnov failed with status 12" "$pictures/walk40.pcx" -t3
made "-k1, not passed on" "mode 3, 47 rows, NTSC" "$pictures/walk40.pcx" -k2 /K1
made "96 rows of 2 fill NTSC" "mode 3, 96 rows, NTSC, 2 scanlines per row" \
    "$pictures/walk40x96.pcx" -k2
made "8 scanlines per row in PAL" "mode 1, 25 rows, PAL, 8 scanlines per row" \
    "$pictures/walk20.pcx" -k8 --pal
# Fitted pictures: 160 x 107 fits 40 x 183 in NTSC and 40 x 61 with 3 scanlines a row; the
# silhouette's 225 rows are fitted into the NTSC frame's 192 and fit a PAL frame whole; with
# -y0 (every row) they are too many for NTSC.
made "fitted photo" "mode 3, 183 rows, NTSC, colour table, background table" "$artwork/photo_coffee.png" \
    -w40 -e1 -t1 -u
made "fitted photo, 3 scanlines a row" "mode 3, 61 rows, NTSC, 3 scanlines per row" "$artwork/photo_coffee.png" \
    -w40 -k3
made "fitted into the NTSC frame" "mode 3, 192 rows, NTSC" "$artwork/silhouette_horse.png" -w40
refused "fitted 225 rows in NTSC" \
    "^make_cart.sh: the picture has 225 rows, more than the 192 picture lines of an NTSC frame$" \
    "$artwork/silhouette_horse.png" -w40 -y0
made "fitted 225 rows in PAL" "mode 3, 225 rows, PAL" "$artwork/silhouette_horse.png" -w40 --pal
# -q: the image is made and nothing is printed.
rm -f "$work/out.bin"
if ! "$script" "$artwork/photo_coffee.png" "$work/out.bin" -w40 -q >"$work/stdout" 2>"$work/stderr" \
        || [ "$(stat -c %s "$work/out.bin" 2>/dev/null)" != 4096 ] || [ -s "$work/stdout" ] || [ -s "$work/stderr" ]; then
    echo "FAIL -q: not a quiet run that makes the image:"
    cat "$work/stdout" "$work/stderr"
    failed=1
fi
# A preview named relative to the current directory, though tarnov runs in one of its own.
mkdir "$work/here"
cd "$work/here"
made "preview" "mode 3, 47 rows, NTSC" "$pictures/walk40.pcx" -vpreview.png
cd - >/dev/null
[ -s "$work/here/preview.png" ] || { echo "FAIL: no preview.png in the current directory"; failed=1; }

# Animations (-f#), through frames_tarnov.py when tarnov does not know -f: the frame time's range,
# a frame time without frames, frames taller than the frame, more frames than the pointer tables
# index, and tables that do not fit beside the display program, each said in one line.
frames_tarnov=$TARNOV_SOURCE_DIR/tests/examples/frames_tarnov.py
export FRAMES_TARNOV=$TARNOV
{ "$TARNOV" -h 2>&1 || true; } | grep -q '^-f#' && frames_tarnov=$TARNOV
for time in 0 256 -1 abc ""; do
    refused "--frame-time=$time" "^make_cart.sh: --frame-time=$time: each frame is shown 1 ... 255 video frames$" \
        "$pictures/frames40.pcx" -f24 "--frame-time=$time"
done
refused "frame time without frames" "^make_cart.sh: --frame-time=5 needs an animation (-f#)$" \
    "$pictures/walk40.pcx" --frame-time=5
TARNOV=$frames_tarnov refused "a frame of 193 rows" \
    "^make_cart.sh: each frame has 193 rows, more than the 192 picture lines of an NTSC frame$" \
    "$pictures/over_ntsc.pcx" -f193
TARNOV=$frames_tarnov refused "228 frames of words" "^make_cart.sh: 228 frames: the display program shows 1 ... 128$" \
    "$pictures/full_pal.pcx" -f1 -o65
# Three frames of 192 rows: 18 tables of 192 bytes, 3456 bytes, each on a page of its own.
TARNOV=$frames_tarnov refused "tables over 4 KB" \
    "^make_cart.sh: the tables need [0-9]* bytes, more than the [0-9]* bytes a 4 KB cartridge has for them$" \
    "$pictures/frames_big.png" -f192
read -r need have < <(sed -n 's/.*need \([0-9]*\) bytes, more than the \([0-9]*\) bytes.*/\1 \2/p' "$work/stderr")
if [ -z "${need:-}" ] || [ "$need" -lt $(( 17 * 256 + 192 )) ] || [ "$need" -le "$have" ] || [ "$have" -ge 4096 ]; then
    echo "FAIL: tables over 4 KB: need ${need:-?} and have ${have:-?} bytes do not add up"
    failed=1
fi
TARNOV=$frames_tarnov made "4 frames" "mode 3, 24 rows, NTSC, 4 frames of 20 video frames" \
    "$pictures/frames40.pcx" -f24 --frame-time=20
TARNOV=$frames_tarnov made "4 frames, colours, 255 video frames each" \
    "mode 2, 24 rows, PAL, colour table, 3 scanlines per row, 4 frames of 255 video frames" \
    "$pictures/frames40.pcx" -f24 -m2 -t2 -k3 --frame-time=255
[ $failed -ne 0 ] || echo "make_cart.sh refusals and limits as expected"
exit $failed
