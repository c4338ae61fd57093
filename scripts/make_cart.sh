#!/usr/bin/env bash
# Makes a 4 KB Atari 2600 cartridge image that shows a picture: converts it with tarnov and
# assembles examples/display/display.asm around the result with DASM.
#
#   scripts/make_cart.sh picture out.bin [options]
#
# Options starting with "--" are this script's own; every other one goes to tarnov:
#   --pal    PAL frame (312 lines, 228 picture lines); the default is NTSC (262 and 192),
#            or PAL when a PAL colour table is asked for (-t2)
#   --ntsc   NTSC frame even with -t2
# The display program needs ORG lines, its own labels and byte or word statements that DASM
# knows, so -r, -d, -n, -p, -1 and -2 are set here after the options given, and those take no
# effect. Playfield mode (-m), row order and byte or word output (-o), background (-b) and the
# colour table (-t) come from the options given.
#
# tarnov is build/tarnov of this checkout, or the program named by the environment variable
# TARNOV. DASM is Debian's dasm.
set -euo pipefail

me=make_cart.sh
fail() { echo "$me: $*" >&2; exit 1; }

[ $# -ge 2 ] || { echo "Usage: scripts/make_cart.sh picture out.bin [options]" >&2; exit 1; }
root=$(cd "$(dirname "$0")/.." && pwd)
picture=$1
out=$2
shift 2

tarnov=${TARNOV:-$root/build/tarnov}
[ -x "$tarnov" ] || fail "no tarnov at $tarnov (build it, or name it in TARNOV)"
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
standard=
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
                # tarnov runs in a directory of its own: the preview picture's path must not
                # depend on it.
                v|V) [ -z "$value" ] || arg=${arg:0:2}$(absolute "$value") ;;
            esac ;;
    esac
    options+=("$arg")
done
[ -n "$standard" ] || { [ "$table" -eq 2 ] && standard=pal || standard=ntsc; }

# In memory, words hold their two rows low byte first, in row order: the same bytes as byte
# output, so the display reads both alike.
statement=.byte
(( mode_bits & 64 )) && statement=.word
upside=$(( (mode_bits & 32) ? 1 : 0 ))
colours=$(( table != 0 ? 1 : 0 ))
if [ "$standard" = pal ]; then pal=1 area=228 frame="a PAL frame"; else pal=0 area=192 frame="an NTSC frame"; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/make_cart_XXXXXX")
trap 'rm -rf "$work"' EXIT
picture=$(absolute "$picture")
out=$(absolute "$out")
# The toolkit's data directory and settings, as a conversion in the checkout would see them.
cp -r "$root/data/tool.dat" "$work"/
[ ! -f "$root/data/tool.ini" ] || cp "$root/data/tool.ini" "$work"/

status=0
(cd "$work" && "$tarnov" "$picture" picture.asm "${options[@]}" \
    -r "-d$statement" -nscreen_pf -p: -18 -23) >"$work/tarnov.txt" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    cat "$work/tarnov.txt" >&2
    echo >&2
    fail "tarnov failed with status $status"
fi

size=$(grep -ao 'Picture size: [0-9-]*x[0-9-]*' "$work/tarnov.txt" | tail -n 1) \
    || fail "tarnov did not tell the picture size"
size=${size#Picture size: }
width=${size%x*}
rows=${size#*x}
[ "$rows" -ge 1 ] || fail "the picture has no rows"
[ "$rows" -le "$area" ] \
    || fail "the picture has $rows rows, more than the $area picture lines of $frame"
# A 20-pixel picture gives three tables in every mode, and so does mode 1.
[ "$width" -eq 40 ] || mode=1

# Assembled in the work directory, so that a failed run leaves no half-made image behind.
(cd "$work" && dasm "$root/examples/display/display.asm" -f3 -ocart.bin -sdisplay.sym -ldisplay.lst \
    -DMODE=$mode -DROWS=$rows -DUPSIDE=$upside -DPAL=$pal -DCOLOURS=$colours) \
    >"$work/dasm.txt" 2>&1 || { cat "$work/dasm.txt" >&2; fail "dasm failed"; }
bytes=$(stat -c %s "$work/cart.bin")
[ "$bytes" -eq 4096 ] || fail "dasm wrote $bytes bytes, not a 4 KB cartridge"
mv "$work/cart.bin" "$out"
echo "$out: mode $mode, $rows rows, ${standard^^}$( [ $colours -eq 0 ] || echo ', colour table')"
