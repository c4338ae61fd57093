#!/usr/bin/env bash
# Builds tarnov and converts the bundled example picture; prints the assembler source it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup_packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target tarnov
out=$(mktemp -d)
cp -r data/tool.ini data/tool.dat "$out"/ 2>/dev/null || true
(cd "$out" && "$OLDPWD/build/tarnov" "$OLDPWD/data/example.pcx" example.asm -c -r -o129)
echo
cat "$out/example.asm"
