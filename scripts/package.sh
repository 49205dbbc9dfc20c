#!/usr/bin/env bash
# Builds the Debian package krv-imager_VERSION_ARCH.deb from the main build in build/ (made by
# scripts/build.sh when it is missing; brought up to date otherwise, not built a second time):
# CPack packs what "cmake --install --strip" installs. Then lintian checks the package; it must
# report no error. Prints the path of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
if ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-shlibdeps (Debian package dpkg-dev) computes the package's dependencies: install it," >&2
  echo "or everything the tests need, with: bash scripts/setup.sh --test" >&2
  exit 1
fi
# The build's output goes to standard error: standard output is the package's path alone.
if [ ! -f build/CMakeCache.txt ]; then
  bash scripts/build.sh >&2
else
  cmake --build build -j "$jobs" >&2
fi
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
