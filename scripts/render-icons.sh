#!/usr/bin/env bash
# Renders the icons' PNG files from their SVG sources in resources/icons (needs rsvg-convert, of
# Debian's librsvg2-bin). The PNG files are kept in the repository, so that neither the build nor
# the editor's start-up needs an SVG renderer: run this after changing an SVG source.
# The small sizes have sources of their own, drawn on the pixel grid of their size; the larger
# ones are the scalable icon rendered at their size.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
render() {   # SOURCE SIZE OUTPUT
  rsvg-convert --width "$2" --height "$2" --output "$3" "$1"
}
render krvimage-16.svg 16 krvimage-16.png
render krvimage-24.svg 24 krvimage-24.png
render krvimage-32.svg 32 krvimage-32.png
render krvimage.svg 48 krvimage-48.png
render krvimage.svg 256 krvimage-256.png
for size in 16 24 32 48; do
  render application-x-krv-rom-image.svg "$size" "application-x-krv-rom-image-$size.png"
done
