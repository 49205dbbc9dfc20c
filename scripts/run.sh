#!/usr/bin/env bash
# Set-up, build, then open the editor on the demo image that the build makes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
demo=build/demo/demo.rom
if [ ! -x build/krvimage ]; then
  echo "The editor was not built; the command-line tool is build/krvtool."
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the editor under a virtual display with"
  echo "  xvfb-run -a build/krvimage $demo"
  echo "or use the command-line tool, for example: build/krvtool ls $demo"
  exit 1
fi
exec build/krvimage "$demo"
