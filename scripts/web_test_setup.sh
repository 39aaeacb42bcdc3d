#!/usr/bin/env bash
# Prepares the browser build's tests: installs emscripten and chromium (as root), builds the
# browser build into build-web/ and puppeteer-core from npm into build-web/test-tools/. When any
# of that cannot be had, it says so in one line and the web tests skip themselves; the rest of
# the tests run all the same. A browser build that fails to compile is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

# The web tests read the reason from this file and skip with it.
marker=build-web/web-tests-skipped
skip() {
  echo "web tests skipped: $1"
  mkdir -p build-web
  echo "$1" > "$marker"
  exit 0
}
rm -f "$marker"
scripts/deps.sh web-test >/dev/null 2>&1 || skip "emscripten or chromium cannot be installed"
scripts/web.sh --build-only >/dev/null
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --build build-web --target gyrolux_batch_node -j "$(nproc)" >/dev/null
if [ ! -d build-web/test-tools/node_modules/puppeteer-core ]; then
  # npm comes with some builds of node; Debian has it as a package of its own.
  command -v npm >/dev/null || scripts/deps.sh npm >/dev/null 2>&1 ||
      skip "npm cannot be installed, so puppeteer-core cannot either"
  # The browser is Debian's chromium: puppeteer-core downloads none.
  npm install --prefix build-web/test-tools --cache build-web/test-tools/npm-cache --no-audit \
      --no-fund --loglevel=error \
      puppeteer-core@26 >/dev/null 2>&1 || skip "puppeteer-core cannot be installed from npm"
fi
