#!/usr/bin/env bash
# The whole conversion run with the full start-up (data/tool.ini with its 33 keys, the 19 toolkit
# pictures, the default font) beside netpbm's pcxtoppm decoding the same 40 x 192 picture, the
# same picture as a PNG infile, and the PCX run with a PNG preview, side by side in one hyperfine
# run; then counts taken from the real runs: system calls (strace -c), instructions (perf stat,
# where the machine counts them) and peak memory (/usr/bin/time -v).
#
#   bench/whole_run.sh [tarnov binary]        default build/tarnov; RUNS=1000 runs each
#
# All run in a fresh directory in BENCH_DIR (default /dev/shm, else TMPDIR or /tmp), so that the
# file system's cost of creating the parser's temporary files and the output file, which
# pcxtoppm writing to a pipe does not have, does not decide the comparison; BENCH_DIR=/tmp
# measures it on disk. The PNG infile is made from data/example.pcx with ImageMagick here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup_packages.sh
tarnov=$(realpath "${1:-build/tarnov}")
base=${BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
run=$(mktemp -d "$base/tarnov_bench_XXXXXX")
trap 'rm -rf "$run"' EXIT
cp -r data/tool.ini data/tool.dat data/help.dat data/example.pcx "$run"/
cd "$run"
convert example.pcx example.png
echo "in $run"

names=("tarnov (full start-up)" "pcxtoppm" "tarnov (PNG infile)" "tarnov with PNG preview")
commands=("$tarnov example.pcx ex.asm -c -r" "pcxtoppm example.pcx" "$tarnov example.png ex.asm -c -r"
          "$tarnov example.pcx ex.asm -c -r -vex.png")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine -N --warmup 50 --runs "${RUNS:-1000}" --export-csv times.csv "${args[@]}"
# hyperfine shows whole tenths of a millisecond; the same figures in microseconds:
awk -F, 'NR > 1 { printf "%-30s mean %5.0f us  median %5.0f us  fastest %5.0f us\n", $1, $2 * 1e6, $4 * 1e6, $7 * 1e6 }' times.csv

# Counts from one run of each command. perf stat counts instructions only where the machine
# lets it (not in most virtual machines); the line is left out elsewhere.
perf_works=no
perf stat -x, -e instructions true 2>&1 >/dev/null | grep -q '^[0-9]' && perf_works=yes
for i in "${!names[@]}"; do
  read -ra command <<<"${commands[$i]}"
  calls=$(strace -f -c -o strace.txt "${command[@]}" >/dev/null 2>&1; awk '$NF == "total" { print $(NF-2) }' strace.txt)
  line=$(printf "%-30s system calls %4s" "${names[$i]}" "$calls")
  if [ "$perf_works" = yes ]; then
    instructions=$(perf stat -x, -e instructions "${command[@]}" 2>&1 >/dev/null | awk -F, '$3 ~ /instructions/ { print $1 }')
    line+=$(printf "  instructions %9s" "$instructions")
  fi
  memory=$(/usr/bin/time -v "${command[@]}" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
  echo "$line  peak memory ${memory} KB"
done
ls -l "$tarnov" | awk '{ print "program size", $5, "bytes" }'
