#!/usr/bin/env bash
# Makes a 4 KB Atari 2600 cartridge image that shows a picture: converts it with tarnov, whose
# -x fills the display program (display.asm, assembled by DASM when tarnov was built) with the
# picture's tables.
#
#   scripts/make_cart.sh picture out.bin [options]     in the checkout
#   tarnov-cart picture out.bin [options]              installed (this script, configured by CMake)
#   tarnov-cart -h | --help | --version
#
# -h, --help and --version print to standard output and end with status 0. -h counts only as
# the first argument: after the picture and the image, -h goes to tarnov as every other option
# of one dash does. --help and --version count anywhere, since no "--" option is tarnov's.
#
# Options starting with "--" are this script's own; every other one goes to tarnov:
#   --pal    PAL frame (312 lines, 228 picture lines); the default is NTSC (262 and 192),
#            or PAL when a PAL colour table is asked for (-t2)
#   --ntsc   NTSC frame even with -t2
#   --frame-time=#  video frames each animation frame is shown, 1 ... 255 (default 8); with -f#
# -q: nothing is printed but errors.
# -k# shows each picture row # scanlines high (1 ... 8, the display program's range; default 1),
# so that rows x # must fit the frame. The tables do not depend on it: it goes to tarnov (for the
# preview) only when # is not 1, so every conversion of one scanline a row runs with a tarnov that
# does not know -k.
# tarnov's source beside the image is the display program's input as DASM takes it (ORG lines,
# its own labels and byte or word statements), so -r, -d, -n, -p, -1 and -2 are set here after
# the options given, and those take no effect; a -x given is replaced by this command's.
# Playfield mode (-m), row order and byte or word output (-o), background (-b) and the colour
# table (-t) come from the options given.
#
# A table the picture brings (tarnov's label screen_pfbk) turns on the display program's
# background colours.
#
# -f# (rows per frame) makes an animation: tarnov writes each frame's tables and the pointer
# tables (screen_pfframes = N, screen_pfheight = the rows of one frame), with -a1 instead of -r
# (page guards, no ORG lines), and the display program shows the frames one after another. The
# tables are then placed behind the display program's code; when they do not fit the 4 KB the
# command says how many bytes they need.
#
# The frame (--pal, --ntsc) and the frame time go to tarnov's -x as its pal, ntsc and time#
# settings. tarnov refuses what the display program cannot show (rows over the frame's picture
# lines, more frames than its pointer tables index, tables over the 4 KB) with status 31 and the
# reason, which this command says as its own line.
#
# tarnov is build/tarnov of this checkout, or for the installed command the tarnov beside it; the
# environment variable TARNOV names another. No assembler runs: the display program
# (examples/display/ of the checkout, share/tarnov/examples/ of the installed prefix) is only
# read by those who want to assemble it themselves.
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
if [ "${0##*/}" = make_cart.sh ]; then
    me=make_cart.sh
    usage="scripts/make_cart.sh picture out.bin [options]"
    root=$(cd "$here/.." && pwd)
    own_tarnov=$root/build/tarnov
    build_hint="build it"
    data=$root/data
else
    me=tarnov-cart
    usage="tarnov-cart picture out.bin [options]"
    own_tarnov=$here/tarnov
    build_hint="install it beside $me"
    data=       # the installed tarnov finds its own data
fi
# The project's version: put in by CMake for the installed command, read from the checkout's
# CMakeLists.txt for make_cart.sh.
version=@PROJECT_VERSION@
[ "$me" = tarnov-cart ] \
    || version=$(sed -n 's/^project(tarnov VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt" 2>/dev/null) || true
tarnov=${TARNOV:-$own_tarnov}
fail() { echo "$me: $*" >&2; exit 1; }

help() {
    cat <<EOF
Usage: $usage
       ${usage%% *} -h | --help | --version

Makes a 4 KB Atari 2600 cartridge image that shows a picture: converts it with tarnov, which
puts the picture's tables into the display program it carries (no assembler runs).

Options of the command itself:
--pal      PAL frame (312 lines, 228 picture lines); the default is NTSC (262 and 192),
           or PAL with a PAL colour table (-t2)
--ntsc     NTSC frame even with -t2
--frame-time=#  with -f#: each frame of the animation shown # video frames, 1 ... 255
           (8==default)
-q         print nothing but errors (tarnov itself runs without it)
-k#        each picture row # scanlines high, 1 ... 8 (1==default); goes to tarnov too
           when # is not 1
-h         this text (as the first argument; later, -h goes to tarnov)
--help     this text
--version  command name and version

Every other option goes to tarnov (see tarnov -h), such as the playfield mode -m#, the
output mode -o#, the background -b#, the colour table -t#, the background table -u, the
preview -vFILE (named relative to the current directory) and the artwork options. After
them the command gives tarnov -r -d.byte (-d.word for word output) -nscreen_pf -p: -18 -23,
so options of those letters take no effect. -f# (rows per frame) makes an animation of the
picture's frames, stacked top to bottom, shown one after another and looping; tarnov then
gets -a1 instead of -r, and the tables must fit the 4 KB with the display program. The image
is tarnov's -x with pal, ntsc and time# from this command's options.

Environment:
TARNOV     the tarnov to run instead of $own_tarnov

Exit status:
0          the image was made, or this text or the version was printed
1          no image: the arguments, the picture, tarnov, the frame's size or the
           cartridge's size refused it, said in one line on standard error (after tarnov's
           own lines when tarnov failed for another reason)
EOF
}
for arg in "$@"; do
    case "$arg" in
        --help) help; exit 0 ;;
        --version) echo "tarnov-cart $version"; exit 0 ;;
    esac
done
[ "${1:-}" != -h ] || { help; exit 0; }

[ $# -ge 2 ] || { echo "Usage: $usage" >&2; exit 1; }
picture=$1
out=$2
shift 2

[ -x "$tarnov" ] || fail "no tarnov at $tarnov ($build_hint, or name it in TARNOV)"
[ -f "$picture" ] || fail "no picture $picture"

absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s' "$PWD/$1" ;; esac; }

# The decimal value of an option text as tarnov reads it: leading white space, one optional
# sign, the digits up to the first other character; no digits give 0.
decimal() {
    local text=$1
    [[ $text =~ ^[[:space:]]*([+-]?)([0-9]*) ]] || true
    local sign=${BASH_REMATCH[1]} digits=${BASH_REMATCH[2]}
    [ -n "$digits" ] || { echo 0; return; }
    digits=${digits:0:18}
    echo $(( ${sign:-+}10#$digits ))
}

mode=3          # tarnov's defaults
mode_bits=161
table=0
lines_per_row=1
fit_rows_given=0
standard=
quiet=0
animated=0
frame_time=8
frame_time_given=0
options=()
for arg in "$@"; do
    case "$arg" in
        --pal) standard=pal; continue ;;
        --ntsc) standard=ntsc; continue ;;
        --frame-time=*)
            frame_time=${arg#--frame-time=}
            frame_time_given=1
            [[ $frame_time =~ ^[0-9]{1,3}$ ]] && [ $(( 10#$frame_time )) -ge 1 ] \
                && [ $(( 10#$frame_time )) -le 255 ] \
                || fail "$arg: each frame is shown 1 ... 255 video frames"
            frame_time=$(( 10#$frame_time ))
            continue ;;
        --*) fail "unknown option $arg" ;;
    esac
    case "${arg:0:1}" in
        -|/|:|\\)
            value=${arg:2}
            case "${arg:1:1}" in
                m|M) mode=$(decimal "$value") ;;
                o|O) mode_bits=$(decimal "$value") ;;
                t|T) table=$(decimal "$value") ;;
                y|Y) fit_rows_given=1 ;;
                f|F) animated=1 ;;
                k|K) lines_per_row=$(decimal "$value"); continue ;;
                # The script reads the picture size from tarnov's console lines, which -q
                # leaves out: -q keeps only this script's own summary line quiet.
                q|Q) quiet=1; continue ;;
                # tarnov runs in a directory of its own: the preview picture's path must not
                # depend on it.
                v|V) [ -z "$value" ] || arg=${arg:0:2}$(absolute "$value") ;;
                # The image is this command's: its own -x comes last.
                x|X) continue ;;
            esac ;;
    esac
    options+=("$arg")
done
[ -n "$standard" ] || { [ "$table" -eq 2 ] && standard=pal || standard=ntsc; }
[ "$lines_per_row" -ge 1 ] && [ "$lines_per_row" -le 8 ] \
    || fail "$lines_per_row scanlines per row: the display program shows 1 ... 8"
[ "$lines_per_row" -eq 1 ] || options+=("-k$lines_per_row")
[ "$frame_time_given" -eq 0 ] || [ "$animated" -eq 1 ] || fail "--frame-time=$frame_time needs an animation (-f#)"

statement=.byte
(( mode_bits & 64 )) && statement=.word
colours=$(( table != 0 ? 1 : 0 ))
if [ "$standard" = pal ]; then area=228; else area=192; fi
# A fitted picture (-w) keeps within this cartridge's frame, whichever colours it takes.
[ "$fit_rows_given" -eq 1 ] || options+=("-y$(( area / lines_per_row ))")

work=$(mktemp -d "${TMPDIR:-/tmp}/make_cart_XXXXXX")
trap 'rm -rf "$work"' EXIT
work=$(absolute "$work")
picture=$(absolute "$picture")
out=$(absolute "$out")
# The toolkit's data directory and settings, as a conversion in the checkout would see them.
if [ -n "$data" ]; then
    cp -r "$data/tool.dat" "$work"/
    [ ! -f "$data/tool.ini" ] || cp "$data/tool.ini" "$work"/
fi

# The single picture's tables stand at fixed pages (ORG lines); an animation's are page-guarded
# and follow the code. The image is made in the work directory (an absolute name, so that no
# -x setting is read from it), so that a failed run leaves no half-made image behind.
placing=-r
[ "$animated" -eq 0 ] || placing=-a1
cartridge=-x$standard,time$frame_time,$work/cart.bin
status=0
(cd "$work" && "$tarnov" "$picture" picture.asm "${options[@]}" \
    "$placing" "-d$statement" -nscreen_pf -p: -18 -23 "$cartridge") >"$work/tarnov.txt" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    # What the display program cannot show, in tarnov's words after the image's name.
    reason=$(sed -n 's/^Cartridge ".*" not written: \(.*\)\.$/\1/p' "$work/tarnov.txt" | tail -n 1)
    [ $status -ne 31 ] || [ -z "$reason" ] || fail "$reason"
    cat "$work/tarnov.txt" >&2
    echo >&2
    fail "tarnov failed with status $status"
fi

# A fitted picture (-w#) has the size of its fit.
size=$(grep -aoE '(Picture|Fitted) size: [0-9-]*x[0-9-]*' "$work/tarnov.txt" | tail -n 1) \
    || fail "tarnov did not tell the picture size"
size=${size#* size: }
width=${size%x*}
rows=${size#*x}
frames=0
if [ "$animated" -eq 1 ]; then
    # The rows of one frame, and the frames, from the constants of tarnov's source.
    frames=$(sed -n 's/^screen_pfframes = \([0-9]*\)$/\1/p' "$work/picture.asm")
    rows=$(sed -n 's/^screen_pfheight = \([0-9]*\)$/\1/p' "$work/picture.asm")
    [ -n "$frames" ] && [ -n "$rows" ] || fail "tarnov wrote no frames (screen_pfframes, screen_pfheight)"
fi
background=0
! grep -q '^screen_pfbk' "$work/picture.asm" || background=1
# A 20-pixel picture gives three tables in every mode, and so does mode 1.
[ "$width" -eq 40 ] || mode=1

bytes=$(stat -c %s "$work/cart.bin")
[ "$bytes" -eq 4096 ] || fail "tarnov wrote $bytes bytes, not a 4 KB cartridge"
mv "$work/cart.bin" "$out"
[ "$quiet" -eq 0 ] || exit 0
echo "$out: mode $mode, $rows rows, ${standard^^}$( [ $colours -eq 0 ] || echo ', colour table')$(
    [ $background -eq 0 ] || echo ', background table')$(
    [ "$lines_per_row" -eq 1 ] || echo ", $lines_per_row scanlines per row")$(
    [ "$animated" -eq 0 ] || echo ", $frames frames of $frame_time video frames")"
