#!/usr/bin/env bash
# Makes a 4 KB Atari 2600 cartridge image that shows a picture: converts it with tarnov and
# assembles the display program (display.asm) around the result with DASM.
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
# -q: nothing is printed but errors.
# -k# shows each picture row # scanlines high (1 ... 8, the display program's range; default 1),
# so that rows x # must fit the frame. The tables do not depend on it: it goes to tarnov (for the
# preview) only when # is not 1, so every conversion of one scanline a row runs with a tarnov that
# does not know -k.
# The display program needs ORG lines, its own labels and byte or word statements that DASM
# knows, so -r, -d, -n, -p, -1 and -2 are set here after the options given, and those take no
# effect. Playfield mode (-m), row order and byte or word output (-o), background (-b) and the
# colour table (-t) come from the options given.
#
# A table the picture brings (tarnov's label screen_pfbk) turns on the display program's
# background colours.
#
# tarnov is build/tarnov of this checkout, or for the installed command the tarnov beside it; the
# environment variable TARNOV names another. The display program is examples/display/ of the
# checkout, or share/tarnov/examples/ of the installed prefix. DASM is Debian's dasm.
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
if [ "${0##*/}" = make_cart.sh ]; then
    me=make_cart.sh
    usage="scripts/make_cart.sh picture out.bin [options]"
    root=$(cd "$here/.." && pwd)
    own_tarnov=$root/build/tarnov
    build_hint="build it"
    display=$root/examples/display
    data=$root/data
else
    me=tarnov-cart
    usage="tarnov-cart picture out.bin [options]"
    own_tarnov=$here/tarnov
    build_hint="install it beside $me"
    display=$here/@TARNOV_DISPLAY_FROM_BINDIR@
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

Makes a 4 KB Atari 2600 cartridge image that shows a picture: converts it with tarnov and
assembles the display program around it with DASM.

Options of the command itself:
--pal      PAL frame (312 lines, 228 picture lines); the default is NTSC (262 and 192),
           or PAL with a PAL colour table (-t2)
--ntsc     NTSC frame even with -t2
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
so options of those letters take no effect.

Environment:
TARNOV     the tarnov to run instead of $own_tarnov

Exit status:
0          the image was made, or this text or the version was printed
1          no image: the arguments, the picture, tarnov, DASM or the frame's size refused
           it, said in one line on standard error (after tarnov's own lines when tarnov
           failed)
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
[ -f "$display/display.asm" ] || fail "no display program at $display/display.asm"
command -v dasm >/dev/null || fail "dasm not found (Debian package dasm)"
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
options=()
for arg in "$@"; do
    case "$arg" in
        --pal) standard=pal; continue ;;
        --ntsc) standard=ntsc; continue ;;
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
                k|K) lines_per_row=$(decimal "$value"); continue ;;
                # The script reads the picture size from tarnov's console lines, which -q
                # leaves out: -q keeps only this script's own summary line quiet.
                q|Q) quiet=1; continue ;;
                # tarnov runs in a directory of its own: the preview picture's path must not
                # depend on it.
                v|V) [ -z "$value" ] || arg=${arg:0:2}$(absolute "$value") ;;
            esac ;;
    esac
    options+=("$arg")
done
[ -n "$standard" ] || { [ "$table" -eq 2 ] && standard=pal || standard=ntsc; }
[ "$lines_per_row" -ge 1 ] && [ "$lines_per_row" -le 8 ] \
    || fail "$lines_per_row scanlines per row: the display program shows 1 ... 8"
[ "$lines_per_row" -eq 1 ] || options+=("-k$lines_per_row")

# In memory, words hold their two rows low byte first, in row order: the same bytes as byte
# output, so the display reads both alike.
statement=.byte
(( mode_bits & 64 )) && statement=.word
upside=$(( (mode_bits & 32) ? 1 : 0 ))
colours=$(( table != 0 ? 1 : 0 ))
if [ "$standard" = pal ]; then pal=1 area=228 frame="a PAL frame"; else pal=0 area=192 frame="an NTSC frame"; fi
# A fitted picture (-w) keeps within this cartridge's frame, whichever colours it takes.
[ "$fit_rows_given" -eq 1 ] || options+=("-y$(( area / lines_per_row ))")

work=$(mktemp -d "${TMPDIR:-/tmp}/make_cart_XXXXXX")
trap 'rm -rf "$work"' EXIT
picture=$(absolute "$picture")
out=$(absolute "$out")
# The toolkit's data directory and settings, as a conversion in the checkout would see them.
if [ -n "$data" ]; then
    cp -r "$data/tool.dat" "$work"/
    [ ! -f "$data/tool.ini" ] || cp "$data/tool.ini" "$work"/
fi

status=0
(cd "$work" && "$tarnov" "$picture" picture.asm "${options[@]}" \
    -r "-d$statement" -nscreen_pf -p: -18 -23) >"$work/tarnov.txt" 2>&1 || status=$?
if [ $status -ne 0 ]; then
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
[ "$rows" -ge 1 ] || fail "the picture has no rows"
if [ "$lines_per_row" -eq 1 ]; then
    [ "$rows" -le "$area" ] \
        || fail "the picture has $rows rows, more than the $area picture lines of $frame"
else
    [ $(( rows * lines_per_row )) -le "$area" ] \
        || fail "the picture has $rows rows of $lines_per_row scanlines, $(( rows * lines_per_row )) lines," \
                "more than the $area picture lines of $frame"
fi
background=0
! grep -q '^screen_pfbk' "$work/picture.asm" || background=1
# A 20-pixel picture gives three tables in every mode, and so does mode 1.
[ "$width" -eq 40 ] || mode=1

# Assembled in the work directory, so that a failed run leaves no half-made image behind.
(cd "$work" && dasm "$display/display.asm" "-I$display" -f3 -ocart.bin -sdisplay.sym -ldisplay.lst \
    -DMODE=$mode -DROWS=$rows -DUPSIDE=$upside -DPAL=$pal -DCOLOURS=$colours \
    -DROWLINES=$lines_per_row -DBACKGROUND=$background) \
    >"$work/dasm.txt" 2>&1 || { cat "$work/dasm.txt" >&2; fail "dasm failed"; }
bytes=$(stat -c %s "$work/cart.bin")
[ "$bytes" -eq 4096 ] || fail "dasm wrote $bytes bytes, not a 4 KB cartridge"
mv "$work/cart.bin" "$out"
[ "$quiet" -eq 0 ] || exit 0
echo "$out: mode $mode, $rows rows, ${standard^^}$( [ $colours -eq 0 ] || echo ', colour table')$(
    [ $background -eq 0 ] || echo ', background table')$(
    [ "$lines_per_row" -eq 1 ] || echo ", $lines_per_row scanlines per row")"
