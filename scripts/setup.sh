#!/usr/bin/env bash
# Installs what building and testing KRV Imager needs on Debian, when it is missing.
# With --package (scripts/package.sh) only what building the Debian package needs: the compiler,
# Qt, zlib, dpkg-dev and lintian, no test framework.
# With --test (scripts/test.sh) also what the tests beyond the build need: the LLVM symboliser,
# so that a sanitizer or fuzzing report names functions and lines, and the checkers of the
# package, the manual pages, the completion and the desktop files.
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev libgl-dev zlib1g-dev)
packages=("${build[@]}" libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth)
case "${1:-}" in
  --package)
    packages=("${build[@]}" dpkg-dev lintian)
    ;;
  --test)
    packages+=(llvm-14 dpkg-dev lintian appstream desktop-file-utils shared-mime-info groff-base man-db
               bash-completion)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
