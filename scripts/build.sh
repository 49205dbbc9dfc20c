#!/usr/bin/env bash
# Configures and builds the editor, the command-line tool and the tests in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# The tests are asked for by name: a build/ that scripts/package.sh configured without them
# gets them back.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRV_BUILD_TESTS=ON "$@" >/dev/null
cmake --build build -j "$jobs"
