#!/usr/bin/env bash
# Installs what is missing, builds, and opens the demo notebook. The program works
# on a copy, so the notebook under examples/ never changes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${PLUMARO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program: the tests are built by scripts/test.sh.
cmake --build "$build" --target plumaro

work=$(mktemp -d "${TMPDIR:-/tmp}/plumaro-demo.XXXXXX")
cp -r examples/demo/. "$work/"
echo "Demo notebook copied to $work"
cd "$work"
exec "$(cd "$OLDPWD" && cd "$build" && pwd)/app/plumaro" demo.nid
