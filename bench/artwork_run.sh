#!/usr/bin/env bash
# A photo through the artwork stage, whole run: tarnov -w40 -l on a 1024 x 1024 truecolour PNG
# (fit to 40 pixels in linear light, automatic level) beside ImageMagick and Pillow doing the
# same (resize to 40 pixels wide, grey, threshold at the middle, a PCX file out), side by side
# in one hyperfine run.
#
#   bench/artwork_run.sh [tarnov binary]      default build/tarnov; RUNS=30 runs each
#
# The photo is scikit-image's astronaut (CC0, python3-skimage), enlarged to 1024 x 1024 by
# ImageMagick. All run in a fresh directory in BENCH_DIR (default /dev/shm), tarnov with the
# full start-up (data/tool.ini, the toolkit pictures, the default font).
set -euo pipefail
cd "$(dirname "$0")/.."
tarnov=$(realpath "${1:-build/tarnov}")
base=${BENCH_DIR:-/dev/shm}
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
run=$(mktemp -d "$base/tarnov_artwork_bench_XXXXXX")
trap 'rm -rf "$run"' EXIT
cp -r data/tool.ini data/tool.dat data/help.dat "$run"/
cd "$run"
convert /usr/lib/python3/dist-packages/skimage/data/astronaut.png -resize '1024x1024!' -strip PNG24:photo.png
cat > pillow_threshold.py <<'PYEOF'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
rows = max(1, round(im.height * 40 / im.width))
im.resize((40, rows), Image.LANCZOS).convert("L").point(lambda v: 255 if v >= 128 else 0).save(sys.argv[2])
PYEOF
echo "in $run"
hyperfine -N --warmup 3 --runs "${RUNS:-30}" --export-csv times.csv \
  -n "tarnov -w40 -l" "$tarnov photo.png out.asm -w40 -l" \
  -n "ImageMagick convert" "convert photo.png -resize 40x -colorspace Gray -threshold 50% out.pcx" \
  -n "Pillow" "/usr/bin/python3 pillow_threshold.py photo.png pillow.pcx"
awk -F, 'NR > 1 { printf "%-22s mean %6.1f ms  median %6.1f ms  fastest %6.1f ms\n", $1, $2 * 1e3, $4 * 1e3, $7 * 1e3 }' times.csv
