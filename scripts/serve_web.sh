#!/usr/bin/env bash
# Builds the browser version (build-web/site/) with Debian's emscripten and serves it on
# 127.0.0.1 with Python's http.server: scripts/serve_web.sh [port] (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
# Debian's emscripten finds its JavaScript optimizer's acorn among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B build-web >/dev/null
cmake --build build-web -j2
echo "tarnov in the browser: http://127.0.0.1:$port/"
# http.server knows .wasm as application/wasm from Python 3.8 on; the map says it all the same.
exec python3 -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])
handler.func.extensions_map[".wasm"] = "application/wasm"
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
' "$port" build-web/site
