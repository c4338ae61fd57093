#!/usr/bin/env bash
# Whole runs on photos beside ImageMagick, side by side in one hyperfine run: a 12-megapixel
# JPEG fitted with -w40 -l (tarnov decodes it at a DCT scale) beside convert told to shrink on
# load (-define jpeg:size) and plain convert; a 1024 x 1024 PNG photo beside convert; and the
# 40 x 192 PCX run of bench/whole_run.sh. Then tarnov's peak memory (/usr/bin/time -v) on the
# JPEG and on an 8000 x 8000 PNG, both with -w40.
#
#   bench/photo_run.sh [tarnov binary]        default build/tarnov; RUNS=20 runs each
#
# The photos are made here from tests/fixtures/artwork/photo_coffee.png (160 x 107, CC0):
# enlarged by ImageMagick with Gaussian noise so that they compress like a photo (the JPEG at
# quality 90); the 8000 x 8000 PNG is enlarged by netpbm, which holds a few rows at a time
# (ImageMagick would hold 512 MB). All run in a fresh directory in BENCH_DIR (default /dev/shm),
# tarnov with the full start-up (data/tool.ini, the toolkit pictures, the default font).
set -euo pipefail
cd "$(dirname "$0")/.."
tarnov=$(realpath "${1:-build/tarnov}")
coffee=$(realpath tests/fixtures/artwork/photo_coffee.png)
base=${BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
run=$(mktemp -d "$base/tarnov_photo_bench_XXXXXX")
trap 'rm -rf "$run"' EXIT
cp -r data/tool.ini data/tool.dat data/help.dat data/example.pcx "$run"/
cd "$run"
convert "$coffee" -resize '4032x3024!' -attenuate 0.3 +noise Gaussian -strip -quality 90 photo.jpg
convert "$coffee" -resize '1024x1024!' -attenuate 0.3 +noise Gaussian -strip PNG24:photo.png
pngtopnm "$coffee" | pamscale -xsize 8000 -ysize 8000 | pnmtopng -compression 6 >big.png 2>/dev/null
echo "in $run"
ls -l photo.jpg photo.png big.png | awk '{ print $NF, $5, "bytes" }'

names=("tarnov JPEG -w40 -l -q" "convert JPEG jpeg:size" "convert JPEG" "tarnov PNG -w40 -l" "convert PNG"
       "tarnov example.pcx -c -r")
commands=("$tarnov photo.jpg out.asm -w40 -l -q"
          "convert -define jpeg:size=160x120 photo.jpg -resize 40x -colorspace Gray -threshold 50% out.pcx"
          "convert photo.jpg -resize 40x -colorspace Gray -threshold 50% out.pcx"
          "$tarnov photo.png out.asm -w40 -l"
          "convert photo.png -resize 40x -colorspace Gray -threshold 50% out.pcx"
          "$tarnov example.pcx ex.asm -c -r")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine -N --warmup 3 --runs "${RUNS:-20}" --export-csv times.csv "${args[@]}"
awk -F, 'NR > 1 { printf "%-28s mean %8.2f ms  median %8.2f ms  fastest %8.2f ms\n", $1, $2 * 1e3, $4 * 1e3, $7 * 1e3 }' times.csv
# The ratios of the medians that the targets name.
awk -F, 'NR > 1 { median[NR - 1] = $4 }
  END { printf "tarnov JPEG / convert jpeg:size %.3f, / convert %.3f; tarnov PNG / convert %.3f\n",
               median[1] / median[2], median[1] / median[3], median[4] / median[5] }' times.csv

# Peak memory of one run of each (the target: 12 MB).
for picture in photo.jpg big.png; do
  memory=$(/usr/bin/time -v "$tarnov" "$picture" out.asm -w40 -l -q 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }')
  echo "tarnov $picture -w40 -l -q  peak memory ${memory} KB"
done
