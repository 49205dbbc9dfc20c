#!/usr/bin/env bash
# A build without the editor (-DKRV_BUILD_GUI=OFF) installs krvtool with its manual page, its
# completion and the demo image, and nothing of the editor.
# Usage: check-headless-install.sh BUILD_FOLDER
set -euo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$1" --prefix /usr --strip >/dev/null
for file in usr/bin/krvtool usr/share/man/man1/krvtool.1.gz usr/share/bash-completion/completions/krvtool \
            usr/share/krv-imager/demo.rom; do
  [ -f "$root/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ ! -e "$root/usr/bin/krvimage" ] || { echo "the editor was installed by a build without it"; exit 1; }
"$root/usr/bin/krvtool" --version
"$root/usr/bin/krvtool" ls "$root/usr/share/krv-imager/demo.rom" >/dev/null
echo "headless install: krvtool, its manual page, its completion and the demo image"
