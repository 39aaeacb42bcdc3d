#!/usr/bin/env bash
# Builds GYROLUX twice and runs every test in both builds: once with AddressSanitizer and
# UndefinedBehaviorSanitizer (any sanitizer report fails the run), and once optimized without
# sanitizers, as scripts/run.sh builds the program that ships, so that a difference between the
# shipped build and the tested one fails too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/web_test_setup.sh
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DGYROLUX_SANITIZE=ON -DGYROLUX_BENCHMARKS=ON >/dev/null
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 300)

cmake -S . -B build-test-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLUX_SANITIZE=OFF \
  -DGYROLUX_BENCHMARKS=ON >/dev/null
cmake --build build-test-release -j "$jobs"
(cd build-test-release && ctest --output-on-failure -j "$jobs" --timeout 300)
