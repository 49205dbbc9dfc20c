#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a scratch root (dpkg -x), its krvtool
# runs from there through the README's first session on the demo image the package installs
# (copy it, list it, insert a file, extract it again unchanged), its editor answers --version
# without a display, and the manual pages, the completion, the desktop files and the icons are
# where the desktop and man look for them.
# Usage: check-package.sh PACKAGE.deb
set -euo pipefail
package=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root"

krvtool=$root/usr/bin/krvtool
demo=$root/usr/share/krv-imager/demo.rom
"$krvtool" --version
[ -f "$demo" ] || { echo "missing from the package: usr/share/krv-imager/demo.rom"; exit 1; }
# The first session, in a folder of its own: the installed image itself is never written.
installed=$(sha256sum <"$demo")
work=$root/session
mkdir "$work"
(
  cd "$work"
  cp "$demo" game.rom
  chmod u+w game.rom
  "$krvtool" ls game.rom
  printf 'Hello from the PC\r\n' > hello.txt
  "$krvtool" insert game.rom hello.txt
  "$krvtool" extract game.rom hello.txt -d out
  cmp hello.txt out/HELLO.TXT
  "$krvtool" check game.rom
)
[ "$(sha256sum <"$demo")" = "$installed" ] || { echo "the session changed the installed demo image"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/krvimage" --version

missing=0
for file in usr/share/man/man1/krvtool.1.gz usr/share/man/man1/krvimage.1.gz \
            usr/share/bash-completion/completions/krvtool usr/share/applications/krvimage.desktop \
            usr/share/mime/packages/krvimage.xml usr/share/metainfo/org.example.krvimager.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/krvimage.svg usr/share/doc/krv-imager/copyright \
            usr/share/krv-imager/demo.rom \
            usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,256x256}/apps/krvimage.png; do
  [ -f "$root/$file" ] || { echo "missing from the package: $file"; missing=1; }
done
for program in krvtool krvimage; do
  if readelf -S "$root/usr/bin/$program" | grep -q '\.symtab'; then echo "not stripped: $program"; missing=1; fi
done
[ "$missing" -eq 0 ]
# The manual pages render from the package as man shows them.
if command -v man >/dev/null; then
  for page in krvtool krvimage; do
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$page.1: $out"; exit 1; }
  done
fi
echo "package: unpacked, runs, and holds every file"
