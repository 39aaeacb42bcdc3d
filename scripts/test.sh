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

# The fuzz harnesses of the four readers of untrusted text, 30 s each from their seeds, where
# clang can link libFuzzer; elsewhere this step says so and skips.
if command -v clang++ >/dev/null &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DGYROLUX_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_profile_file fuzz_replay_script fuzz_build_arguments \
    fuzz_profile_source
  for harness in profile_file replay_script build_arguments profile_source; do
    corpus="build-fuzz/corpus/$harness"
    mkdir -p "$corpus"
    (cd build-fuzz && "tests/fuzz/fuzz_$harness" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "corpus/$harness" "../tests/fuzz/seeds/$harness" 2>&1 | tail -n 12)
  done
else
  echo "fuzzing skipped: no clang++ that links libFuzzer (Debian: clang libclang-rt-14-dev)"
fi
