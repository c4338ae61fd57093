#!/usr/bin/env bash
# Builds and runs every test twice: once plain, once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup_packages.sh
# At most four jobs: the CI machine has two cores, however many the system reports.
cores=$(nproc 2>/dev/null || echo 2)
jobs=${JOBS:-$(( cores > 4 ? 4 : cores ))}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTARNOV_SANITIZE=ON -DTARNOV_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
