#!/usr/bin/env bash
# The image file type as the desktop's database takes it: update-mime-database reads the file
# without a complaint, the type is known by its .rom glob (once: globs are matched case-blind) and
# by the magic "KRV" at offset 0, and it names its icon.
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/mime/packages"
cp "$source" "$scratch/mime/packages/krvimage.xml"
# The scratch folder is named in XDG_DATA_DIRS, else the tool warns that it is not searched.
complaints=$(XDG_DATA_DIRS=$scratch update-mime-database "$scratch/mime" 2>&1)
if [ -n "$complaints" ]; then echo "$complaints"; exit 1; fi
type=application/x-krv-rom-image
globs=$(grep -c ":$type:" "$scratch/mime/globs2")
[ "$globs" -eq 1 ] || { echo "expected one glob for $type, found $globs"; exit 1; }
grep -q ":$type:\*\.rom$" "$scratch/mime/globs2" || { echo "no *.rom glob"; exit 1; }
grep -aq "$type" "$scratch/mime/magic" || { echo "no magic rule"; exit 1; }
grep -q "^$type:application-x-krv-rom-image$" "$scratch/mime/icons" || { echo "no icon"; exit 1; }
echo "mime type: glob, magic and icon"
