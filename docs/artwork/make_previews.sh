#!/usr/bin/env bash
# Makes the before/after pictures of the README's "Preparing your artwork": tarnov's previews
# (-v, what the console shows) of test pictures, with the commands the README gives.
#   docs/artwork/make_previews.sh [tarnov binary]      default build/tarnov
# Writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"
tarnov=$(realpath "${1:-../../build/tarnov}")
fixtures=../../tests/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
preview() {  # preview name picture options...
  local name=$1 picture=$2
  shift 2
  (cd "$work" && "$tarnov" "$OLDPWD/$picture" out.asm "$@" -v"$name.png" > /dev/null)
  mv "$work/$name.png" .
}
preview photo "$fixtures/artwork/photo_coffee.png" -w40 -e1
preview photo_plain "$fixtures/artwork/photo_coffee.png" -w40
preview logo "$fixtures/artwork/logo_mame_on_red.png" -w40 -g
preview silhouette "$fixtures/artwork/silhouette_horse.png" -w40
preview pixel_art "$fixtures/png/scene_magick_rgb.png" -t1
preview portrait "$fixtures/artwork/portrait_astronaut.png" -w40
preview line_art "$fixtures/artwork/line_art_australia.png" -w40
ls -l ./*.png
