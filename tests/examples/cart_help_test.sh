#!/usr/bin/env bash
# The cartridge command's help and version, in the checkout (scripts/make_cart.sh) and as the
# build configures it (tarnov-cart): -h as the first argument and --help anywhere print the same
# text on standard output with status 0, naming the command's own options, TARNOV and the exit
# statuses; --version prints "tarnov-cart" and the project's version; -h after the picture still
# goes to tarnov. The manual page renders without warnings and names every option -h names.
# Needs TARNOV_SOURCE_DIR and TARNOV_BUILD_DIR in the environment; run by ctest.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnov_cart_help_XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(sed -n 's/^project(tarnov VERSION \([0-9.]*\).*/\1/p' "$TARNOV_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
manual=$TARNOV_BUILD_DIR/tarnov-cart.1
picture=$TARNOV_SOURCE_DIR/data/example.pcx

for command in "$TARNOV_SOURCE_DIR/scripts/make_cart.sh" "$TARNOV_BUILD_DIR/tarnov-cart"; do
    name=${command##*/}
    for ask in "-h" "--help" "$picture $work/out.bin --help" "$picture $work/out.bin --secam --help"; do
        # shellcheck disable=SC2086  # the arguments are split on purpose
        "$command" $ask >"$work/$name.help" 2>"$work/stderr"
        status=$?
        if [ $status -ne 0 ] || [ -s "$work/stderr" ] || [ -e "$work/out.bin" ]; then
            fail "$name $ask: status $status, standard error: $(cat "$work/stderr")"
        fi
        [ "$ask" = -h ] && cp "$work/$name.help" "$work/$name.first"
        cmp -s "$work/$name.help" "$work/$name.first" || fail "$name $ask prints another text than -h"
    done
    usage="Usage: tarnov-cart picture out.bin [options]"
    [ "$name" = tarnov-cart ] || usage="Usage: scripts/make_cart.sh picture out.bin [options]"
    head -n 1 "$work/$name.first" | grep -qxF "$usage" || fail "$name -h does not start with \"$usage\""
    for word in --pal --ntsc -q '-k#' -h --help --version TARNOV "Exit status" "^0 " "^1 "; do
        grep -q -e "$word" "$work/$name.first" || fail "$name -h does not name $word"
    done
    out=$("$command" --version 2>&1)
    [ $? -eq 0 ] && [ "$out" = "tarnov-cart $version" ] || fail "$name --version printed \"$out\""
    out=$("$command" "$picture" "$work/out.bin" -m2 --version 2>&1)
    [ $? -eq 0 ] && [ "$out" = "tarnov-cart $version" ] || fail "$name ... --version printed \"$out\""
done
build_version=$("$TARNOV_BUILD_DIR/tarnov" --version)
[ "$build_version" = "tarnov $version" ] || fail "tarnov --version printed \"$build_version\""

# After the picture and the image, -h is tarnov's, which prints its usage and ends with status 1.
if TARNOV=$TARNOV_BUILD_DIR/tarnov "$TARNOV_SOURCE_DIR/scripts/make_cart.sh" "$picture" "$work/out.bin" -h \
        >"$work/stdout" 2>"$work/stderr" \
        || ! tail -n 1 "$work/stderr" | grep -qx "make_cart.sh: tarnov failed with status 1" \
        || ! grep -q "Usage: tarnov <infile> <outfile> \[options\]" "$work/stderr"; then
    fail "-h after the picture did not go to tarnov: $(cat "$work/stderr")"
fi

# The manual page: no groff warnings, the version, and every option that -h names.
warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
[ $? -eq 0 ] && [ -z "$warnings" ] || fail "groff warns about tarnov-cart.1: $warnings"
groff -man -Tascii -P-cbou "$manual" >"$work/manual.txt" 2>/dev/null || fail "groff did not render tarnov-cart.1"
grep -q "tarnov $version" "$work/manual.txt" || fail "tarnov-cart.1 does not carry version $version"
options=$(grep -oE '^--?[A-Za-z#?]+' "$work/tarnov-cart.first" | sort -u)
[ "$(echo "$options" | wc -l)" -ge 7 ] || fail "too few options read from -h: $options"
for option in $options; do
    grep -qE -- "(^|[^-A-Za-z])$option([^A-Za-z]|$)" "$work/manual.txt" || fail "tarnov-cart.1 does not name $option"
done
for word in TARNOV "EXIT STATUS" "tarnov-cart picture out.bin [options]"; do
    grep -qF -- "$word" "$work/manual.txt" || fail "tarnov-cart.1 does not name $word"
done

[ $failed -ne 0 ] || echo "tarnov-cart -h, --help, --version and its manual page as expected"
exit $failed
