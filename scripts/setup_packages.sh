#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing: with apt-get when run as
# root, otherwise prints the one line to run. Exits non-zero when packages are still missing.
set -euo pipefail
cd "$(dirname "$0")"
missing=()
while read -r package; do
  case "$package" in ''|'#'*) continue ;; esac
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done < packages.txt
web_modules() {
  # The browser page's tests (tests/web) run where emscripten and Debian's Chromium are installed
  # (they are not required: without them the tests are skipped); their driver, puppeteer-core, comes
  # from npm at the version of tests/web/package-lock.json.
  if command -v emcc >/dev/null && [ -x /usr/bin/chromium ] && command -v npm >/dev/null \
     && [ ! -d ../tests/web/node_modules/puppeteer-core ]; then
    (cd ../tests/web && npm ci --no-audit --no-fund >/dev/null) || echo "npm ci in tests/web failed: the page's tests are skipped" >&2
  fi
}
if [ ${#missing[@]} -eq 0 ]; then
  web_modules
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null \
    || { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
  web_modules
else
  echo "Missing Debian packages; run: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
