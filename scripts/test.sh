#!/usr/bin/env bash
# Builds GYROLUX with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/web_test_setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DGYROLUX_SANITIZE=ON -DGYROLUX_BENCHMARKS=ON >/dev/null
cmake --build build-test -j "$(nproc)"
cd build-test
ctest --output-on-failure -j "$(nproc)" --timeout 300
