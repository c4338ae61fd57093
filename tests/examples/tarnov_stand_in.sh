#!/usr/bin/env bash
# Stands in for tarnov in the cartridge command's tests: runs TARNOV_REAL with every option but
# -k# (the tables are the same for every number of scanlines per row), and when
# TARNOV_BACKGROUND_TABLE names a file, puts its lines (a background table, ORG $f800 and the
# label screen_pfbk) before the source written.
#   TARNOV=tests/examples/tarnov_stand_in.sh TARNOV_REAL=build/tarnov scripts/make_cart.sh ...
set -uo pipefail
[ "$(readlink -f "$TARNOV_REAL")" != "$(readlink -f "$0")" ] || { echo "TARNOV_REAL names the stand-in" >&2; exit 1; }
args=("$1" "$2")
for arg in "${@:3}"; do
    case "$arg" in
        [-/:\\][kK]*) ;;
        *) args+=("$arg") ;;
    esac
done
"$TARNOV_REAL" "${args[@]}"
status=$?
if [ $status -eq 0 ] && [ -n "${TARNOV_BACKGROUND_TABLE:-}" ]; then
    cat "$TARNOV_BACKGROUND_TABLE" "$2" >"$2.with_background" && mv "$2.with_background" "$2" || status=1
fi
exit $status
