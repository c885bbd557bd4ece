#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the whole
# test suite again built with the address, leak and undefined-behaviour sanitizers,
# and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${PLUMARO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j2

# The benchmarks measure the plain build; the sanitized one only runs the tests.
asan_build=${PLUMARO_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLUMARO_SANITIZE=address,undefined -DPLUMARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$asan_build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan_build" --output-on-failure -j2

fuzz/run-short.sh 20000
