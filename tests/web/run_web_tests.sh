#!/usr/bin/env bash
# The page's tests in headless Chromium: builds the browser version with emscripten into
# WORK/build-web, then runs page_test.mjs against it and against the native program.
# Usage: run_web_tests.sh TARNOV SOURCE_DIR WORK. Exits 77 (skipped) when emscripten, Debian's
# Chromium or puppeteer-core (npm ci in tests/web) is missing.
set -euo pipefail
tarnov=$1 source_dir=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "skipped: $1"; exit 77; }
command -v emcc >/dev/null || skip "no emcc (apt-get install emscripten node-acorn)"
command -v node >/dev/null || skip "no node"
[ -x /usr/bin/chromium ] || skip "no /usr/bin/chromium (apt-get install chromium)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "no puppeteer-core (cd tests/web && npm ci)"
command -v convert >/dev/null || skip "no ImageMagick convert"
# Debian's emscripten finds its JavaScript optimizer's acorn among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$work"
emcmake cmake -S "$source_dir" -B "$work/build-web" >"$work/web_configure.log" 2>&1 \
  || { cat "$work/web_configure.log"; exit 1; }
cmake --build "$work/build-web" -j2 >"$work/web_build.log" 2>&1 || { cat "$work/web_build.log"; exit 1; }
exec node --test-reporter=spec "$here/page_test.mjs" "$tarnov" "$source_dir" "$work" "$work/build-web/site"
