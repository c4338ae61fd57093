#!/usr/bin/env bash
# The whole conversion run with the full start-up (data/tool.ini with its 33 keys, the 19 toolkit
# pictures, the default font) beside netpbm's pcxtoppm decoding the same 40 x 192 picture, side
# by side in one hyperfine run; then the run's peak memory (/usr/bin/time -v).
#
#   bench/whole_run.sh [tarnov binary]        default build/tarnov; RUNS=1000 runs each
#
# Both run in a fresh directory in BENCH_DIR (default /dev/shm, else TMPDIR or /tmp), so that the
# file system's cost of creating the parser's temporary files and the output file, which
# pcxtoppm writing to a pipe does not have, does not decide the comparison; BENCH_DIR=/tmp
# measures it on disk. A third line shows the same run with a PNG preview, which the static
# tarnov hands to its dynamically linked twin tarnov-png (the twin's start-up and libspng's
# loading on top). A fourth runs io_floor (bench/floor/io_floor.cpp, built beside the
# benchmarks): the same system calls and fresh memory as the run, with no work at all, which is
# the least any program doing the run's file work can take here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup_packages.sh
tarnov=$(realpath "${1:-build/tarnov}")
floor=$(realpath "${FLOOR:-$(dirname "$tarnov")/bench/io_floor}")
base=${BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
run=$(mktemp -d "$base/tarnov_bench_XXXXXX")
trap 'rm -rf "$run"' EXIT
cp -r data/tool.ini data/tool.dat data/help.dat data/example.pcx "$run"/
cd "$run"
echo "in $run"
hyperfine -N --warmup 50 --runs "${RUNS:-1000}" --export-csv times.csv \
  -n "tarnov (full start-up)" "$tarnov example.pcx ex.asm -c -r" \
  -n "pcxtoppm" "pcxtoppm example.pcx" \
  -n "tarnov with PNG preview (tarnov-png)" "$tarnov example.pcx ex.asm -c -r -vex.png" \
  -n "io_floor (the run's system calls only)" "$floor example.pcx floor.asm"
# hyperfine shows whole tenths of a millisecond; the same figures in microseconds:
awk -F, 'NR > 1 { printf "%-45s mean %5.0f us  median %5.0f us  fastest %5.0f us\n", $1, $2 * 1e6, $4 * 1e6, $7 * 1e6 }' times.csv
/usr/bin/time -v "$tarnov" example.pcx ex.asm -c -r 2>&1 >/dev/null | grep "Maximum resident"
