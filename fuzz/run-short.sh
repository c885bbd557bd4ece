#!/usr/bin/env bash
# Builds the fuzz targets with clang and the address and undefined-behaviour
# sanitizers, then runs each for a fixed number of inputs from its seed corpus, or for
# a minute where its inputs are slow (the import writes a file per input).
# Usage: fuzz/run-short.sh [RUNS]   (default 20000 inputs per target)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20000}
build=${PLUMARO_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLUMARO_BUILD_FUZZ=ON -DPLUMARO_BUILD_GUI=OFF -DPLUMARO_BUILD_TESTS=OFF \
  -DPLUMARO_BUILD_BENCH=OFF -DPLUMARO_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j2 >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plumaro-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  mkdir -p "$scratch/$target"
  # New inputs go to the scratch folder; the committed seeds stay as they are.
  "$build/fuzz/fuzz_$target" -runs="$runs" -max_total_time=60 -artifact_prefix="$scratch/" \
    "$scratch/$target" "$corpus" 2>"$scratch/$target.log" || {
    tail -n 40 "$scratch/$target.log" >&2
    echo "fuzz_$target failed" >&2
    exit 1
  }
  echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second' "$scratch/$target.log"), no failure"
done
