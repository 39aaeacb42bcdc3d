#!/usr/bin/env bash
# Builds the browser version of GYROLUX into build-web/site/ (a folder of static files) and
# serves it on http://127.0.0.1:PORT/ with Python's http.server.
# Usage: scripts/web.sh [--build-only] [PORT]   (PORT defaults to 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
port=${1:-8080}

scripts/deps.sh web
# Debian's emscripten runs its JavaScript tools with the node on PATH; one that is not Debian's
# own does not look in /usr/share/nodejs, where node-acorn puts the acorn they need.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -DGYROLUX_WEB=ON >/dev/null
cmake --build build-web -j "$(nproc)"
[ "$build_only" = 1 ] && exit 0

echo "GYROLUX in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
