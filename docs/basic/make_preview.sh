#!/usr/bin/env bash
# Makes the README's batari Basic example ("Using tarnov with batari Basic"): tarnov's blocks
# (horse.bas) and its preview of what bB's standard kernel shows (horse.png) of the horse
# silhouette of tests/fixtures/artwork (licence in its LICENSES.md), with the README's command.
#   docs/basic/make_preview.sh [tarnov binary]      default build/tarnov
# Writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"
tarnov=$(realpath "${1:-../../build/tarnov}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp ../../tests/fixtures/artwork/silhouette_horse.png "$work/horse.png.in"
(cd "$work" && "$tarnov" horse.png.in horse.bas -a2 -w32 -t1 -vhorse.png -q)
mv "$work/horse.bas" "$work/horse.png" .
ls -l horse.bas horse.png
