#!/usr/bin/env bash
# Cross-builds KRV Imager for 64-bit Windows on Debian and tests it under Wine.
#
#   bash scripts/windows.sh          everything: krvtool.exe and the Qt-free tests under Wine,
#                                    Qt 6 for Windows from Debian's qt6-base source (cached in
#                                    build-windows/qt-*), krvimage.exe started under Wine on Xvfb,
#                                    and build-windows/krv-imager-VERSION-win64.zip
#   bash scripts/windows.sh --ci     krvtool.exe, the core and their tests under Wine only
#                                    (building Qt for Windows takes longer than CI can give)
#   bash scripts/windows.sh --qt     only the Qt build (to start it early; it is reused after)
#
# KRV_JOBS sets the build jobs (default: the processor count).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=all
case "${1:-}" in
  "") ;;
  --ci) mode=ci ;;
  --qt) mode=qt ;;
  *) echo "usage: bash scripts/windows.sh [--ci | --qt]" >&2; exit 2 ;;
esac
jobs=${KRV_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=$root/build-windows
toolchain=$root/cmake/mingw-w64-x86_64.cmake
mkdir -p "$out"

# --- what the build needs -------------------------------------------------------------------
install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

packages=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          libz-mingw-w64-dev googletest libgtest-dev wine wine64 zlib1g-dev perl)
if [ "$mode" != ci ]; then
  packages+=(qt6-base-dev qt6-base-dev-tools dpkg-dev xvfb xauth zip unzip python3)
fi
install_packages "${packages[@]}"

# --- Qt 6 for Windows -----------------------------------------------------------------------
# Built from Debian's own qt6-base source: Core, Gui, Widgets and the Windows platform plugin,
# shared, against the host's Qt tools (moc, rcc, uic of qt6-base-dev). Debian's tarball lacks
# the wintab headers, so tablet events are off.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/+.*//; s/-.*//')
qt_prefix=$out/qt-$qt_version-win64

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then
    echo "Qt $qt_version for Windows: reusing $qt_prefix"
    return 0
  fi
  local src_root=$out/qt-source qt_build=$out/qt-build
  # The machine's apt sources may list binary packages only: a source list of the build's own,
  # with the same addresses and suites as the deb entries.
  local list=/etc/apt/sources.list.d/krv-imager-deb-src.sources
  if ! ls "$src_root"/qt6-base-*/CMakeLists.txt >/dev/null 2>&1; then
    if [ -f /etc/apt/sources.list.d/debian.sources ] && [ ! -f "$list" ]; then
      [ "$(id -u)" -eq 0 ] || { echo "adding $list needs root" >&2; exit 1; }
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
        /etc/apt/sources.list.d/debian.sources >"$list"
      apt-get update -q
    fi
    rm -rf "$src_root" && mkdir -p "$src_root"
    (cd "$src_root" && apt-get source -q "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev)")
  fi
  local src
  src=$(ls -d "$src_root"/qt6-base-*/ | head -1)
  echo "Qt $qt_version for Windows: building from $src into $qt_prefix"
  # A build folder left by an earlier try is reused, with its settings made anew.
  rm -rf "$qt_prefix" "$qt_build/CMakeCache.txt"
  cmake -S "$src" -B "$qt_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_freetype=OFF \
    >"$out/qt-configure.log" 2>&1 || { tail -n 40 "$out/qt-configure.log"; exit 1; }
  cmake --build "$qt_build" -j "$jobs" >"$out/qt-build.log" 2>&1 || { grep -m 20 -B 2 -A 10 "error" "$out/qt-build.log" | head -n 80; exit 1; }
  cmake --install "$qt_build" >"$out/qt-install.log" 2>&1
  touch "$qt_prefix/.complete"
}

if [ "$mode" = qt ]; then
  build_qt
  exit 0
fi

# --- Wine -----------------------------------------------------------------------------------
wine=wine
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine=$candidate; break; fi
done
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Unix file names and arguments into UTF-16 by the locale's character set: under the
# POSIX locale a fresh machine starts in, a name such as café.rom can be neither made nor passed.
# C.UTF-8 is built into Debian's C library, so it is there without any locale installed.
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Wine: making the prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

# A path as Wine's drive Z: names it.
windows_path() {
  local path
  path=$(realpath -m "$1")
  echo "Z:${path//\//\\}"
}

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# --- krvtool.exe and the Qt-free tests ------------------------------------------------------
# Every test program of the core build runs under Wine, the CLI and fault tests starting
# krvtool.exe as a child process; a test that needs what only POSIX has, or what Wine does not
# do as Windows does, skips and names why.
echo "== Windows: krvtool.exe and the core's tests"
core=$out/core
cmake -S . -B "$core" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DKRV_BUILD_GUI=OFF "${launcher[@]}" >"$out/core-configure.log" 2>&1 || { cat "$out/core-configure.log"; exit 1; }
cmake --build "$core" -j "$jobs" >"$out/core-build.log" 2>&1 || { grep -A 8 "error" "$out/core-build.log" | head -n 60; exit 1; }
for program in "$core"/test_*.exe; do
  name=$(basename "$program" .exe)
  started=$SECONDS
  if ! (cd "$core" && "$wine" "$program" --gtest_brief=1 >"$out/$name.log" 2>&1); then
    tail -n 40 "$out/$name.log"
    echo "$name failed under Wine" >&2
    exit 1
  fi
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$out/$name.log")
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$out/$name.log")
  echo "$name under Wine: ${passed:-0} passed, ${skipped:-0} skipped in $((SECONDS - started)) s"
  # Each skipped test names why on the line after its "Skipped" (lines end in CR LF on Windows):
  # the reasons, with their counts.
  tr -d '\r' <"$out/$name.log" | grep -A1 ': Skipped$' | grep -v -e ': Skipped$' -e '^--$' | sort | uniq -c |
    sed 's/^ */  /' || true
done

# The same table of krvtool commands with the Linux build and under Wine: the same bytes.
native=$out/native
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRV_BUILD_GUI=OFF \
  "${launcher[@]}" >"$out/native-configure.log" 2>&1 || { cat "$out/native-configure.log"; exit 1; }
cmake --build "$native" -j "$jobs" --target krvtool write_seed_corpus >"$out/native-build.log" 2>&1 ||
  { tail -n 40 "$out/native-build.log"; exit 1; }
rm -rf "$out/seeds" && "$native/write_seed_corpus" "$out/seeds"
KRV_WINE=$wine bash tests/windows/compare-krvtool.sh "$native/krvtool" "$core/krvtool.exe" \
  "$out/seeds/image_load/type1" "$out/compare"
# Fault injection under Wine: each file operation of an in-place insert fails in turn.
KRV_WINE=$wine bash tests/windows/fault-insert.sh "$core/krvtool.exe" "$out/seeds/image_load/type1" "$out/faults"

if [ "$mode" = ci ]; then
  exit 0
fi

# --- krvimage.exe ---------------------------------------------------------------------------
build_qt
echo "== Windows: krvimage.exe"
editor=$out/editor
cmake -S . -B "$editor" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DKRV_BUILD_TESTS=OFF -DCMAKE_PREFIX_PATH="$qt_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${launcher[@]}" \
  >"$out/editor-configure.log" 2>&1 || { tail -n 40 "$out/editor-configure.log"; exit 1; }
cmake --build "$editor" -j "$jobs" --target krvimage krvtool make_demo_image >"$out/editor-build.log" 2>&1 ||
  { grep -A 8 "error" "$out/editor-build.log" | head -n 60; exit 1; }
# The demo image, by the Windows build's own writer: the bytes of the Linux build's but for the
# moment it was made, which its header carries.
rm -f "$out/demo.rom"
"$wine" "$editor/make_demo_image.exe" "$(windows_path "$out/demo.rom")"

# --- the zip --------------------------------------------------------------------------------
# What goes in beside the programs is what they load: the DLLs each program and each loaded
# plugin imports, followed through their own imports, and the plugins Qt loads at the editor's
# start from its plugin folder, as Wine's loader reports them.
version=$(sed -n 's/^project(KRVImager VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=krv-imager-$version-win64
stage=$out/stage
pack=$out/$name
rm -rf "$stage" "$pack" "$out/$name.zip"
mkdir -p "$stage" "$pack"
cp "$editor/krvimage.exe" "$editor/krvtool.exe" "$out/demo.rom" "$stage/"
dll_folders=("$qt_prefix/bin" /usr/x86_64-w64-mingw32/lib "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")")

# A DLL of ours or of the compiler's, by its name; nothing for the system's own.
find_dll() {
  local folder
  for folder in "${dll_folders[@]}"; do
    if [ -f "$folder/$1" ]; then echo "$folder/$1"; return 0; fi
  done
  return 0
}
declare -A packed=()
pack_with_imports() {   # file [folder inside the zip]
  local file=$1 inside=${2:-} dll found
  if [ -n "${packed[$inside$(basename "$file")]:-}" ]; then return 0; fi
  packed[$inside$(basename "$file")]=1
  mkdir -p "$pack/$inside"
  cp "$file" "$pack/$inside"
  # Without their symbol tables, as the Linux package ships its programs: a third of Qt's size.
  x86_64-w64-mingw32-strip --strip-unneeded "$pack/$inside$(basename "$file")"
  while read -r dll; do
    found=$(find_dll "$dll")
    if [ -n "$found" ]; then pack_with_imports "$found"; fi
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}

# The editor started in FOLDER on the demo image, on an Xvfb display, up to its first shown
# state, with LOG its output (VAR=value settings before it). Wine's session outlives a program by
# a few seconds, and one begun without a display (the demo image's writer above) keeps it
# without a display driver: the editor's windows then go to no screen at all ("nodrv" in Wine's
# errors). So the session left over is waited out before the start, and the editor's own is
# ended before its display goes.
start_editor() {   # folder log [VAR=value...]
  local folder=$1 log=$2
  shift 2
  wineserver -w
  (cd "$folder" && env KRV_EXIT_AFTER_STARTUP=1 "$@" timeout 300 xvfb-run -a \
     sh -c '"$0" krvimage.exe demo.rom; status=$?; wineserver -w; exit $status' "$wine") >"$log" 2>&1 || return 1
  if grep -q 'nodrv_CreateWindow' "$log"; then
    echo "Wine found no display for the editor's windows" >&2
    return 1
  fi
}

echo "== Windows: krvimage.exe under Wine on Xvfb, with the demo image"
startup=$out/startup.log
dll_path=""
for folder in "${dll_folders[@]}"; do dll_path+="${dll_path:+;}$(windows_path "$folder")"; done
start_editor "$stage" "$startup" WINEDEBUG=+loaddll WINEPATH="$dll_path" ||
  { tail -n 30 "$startup"; echo "krvimage.exe did not start under Wine" >&2; exit 1; }
grep -E '^(title|status|rows):' "$startup"
grep -q '^rows: [1-9]' "$startup" || { echo "krvimage.exe showed no rows of the demo image" >&2; exit 1; }

pack_with_imports "$stage/krvimage.exe"
pack_with_imports "$stage/krvtool.exe"
# The plugins Qt loaded, from its plugin folder: each goes into the zip's folder of its kind.
plugins_windows=$(windows_path "$qt_prefix/plugins")
while read -r loaded; do
  relative=${loaded#"$plugins_windows"\\}
  relative=${relative//\\//}
  case "$relative" in
    */*.dll) pack_with_imports "$qt_prefix/plugins/$relative" "$(dirname "$relative")/" ;;
  esac
done < <(sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' "$startup" | sed 's/\\\\/\\/g' | grep -iF "$plugins_windows\\" || true)
grep -q '^platforms/' <(cd "$pack" && find . -type f | sed 's|^\./||') ||
  { echo "no platform plugin was loaded: the package would not start" >&2; exit 1; }

cp "$out/demo.rom" LICENSE "$pack/"
sed "s/@VERSION@/$version/g" resources/windows/README.txt | sed 's/$/\r/' >"$pack/README.txt"
# The packed editor on its own, with nothing but its folder: the demo image's rows again.
start_editor "$pack" "$out/packed-startup.log" WINEDEBUG=-all,err+winediag ||
  { tail -n 30 "$out/packed-startup.log"; echo "the packed krvimage.exe did not start under Wine" >&2; exit 1; }
grep -q '^rows: [1-9]' "$out/packed-startup.log" || { echo "the packed krvimage.exe showed no rows" >&2; exit 1; }
echo "the packed krvimage.exe starts on its own: $(grep '^rows:' "$out/packed-startup.log")"
(cd "$out" && zip -q -r -9 "$name.zip" "$name")
echo "Windows package: $out/$name.zip"
(cd "$pack" && find . -type f | sort | sed 's|^\./|  |')
