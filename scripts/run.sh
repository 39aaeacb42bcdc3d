#!/usr/bin/env bash
# Builds GYROLUX and starts it in a window. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLUX_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/app/gyrolux "$@"
