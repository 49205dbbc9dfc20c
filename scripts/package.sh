#!/usr/bin/env bash
# Builds the Debian package krv-imager_VERSION_ARCH.deb in build/ and prints its path. Installs
# what building it needs when something is missing (scripts/setup.sh --package). An existing
# build in build/ (the main build of scripts/build.sh, as CI has it) is brought up to date and
# packed; without one, build/ is configured with only what the package ships: the two programs,
# their manual pages and the demo image, no tests, benchmarks or fuzzers. CPack packs what
# "cmake --install --strip" installs; then lintian checks the package: it must report no error.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# Everything but the package's path goes to standard error.
bash scripts/setup.sh --package >&2
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKRV_BUILD_TESTS=OFF -DKRV_BUILD_BENCH=OFF -DKRV_BUILD_FUZZ=OFF >&2
fi
cmake --build build -j "$jobs" >&2
rm -f build/krv-imager_*.deb
(cd build && cpack -G DEB >/dev/null)
package=$(ls build/krv-imager_*.deb)
if command -v lintian >/dev/null; then
  # Only errors fail the package; what lintian reports besides goes, explained, to standard error.
  lintian --fail-on error --info "$package" >&2
else
  echo "lintian not found: the package is not checked" >&2
fi
echo "$package"
