#!/usr/bin/env bash
# Side-by-side timings of the two front ends against plain tools on the same machine: a full
# 255-bank image built from 354 PC files (1.96 MB, every user bank filled), run in pairs so that
# both sides of a ratio see the same load, medians of ROUNDS pairs.
#
# Usage: bench/compare.sh [BUILD_DIR] [ROUNDS] [PARTS]
#   BUILD_DIR  a build with krvtool, krvimage, make_demo_image, bench_qt_table and bench_qt_window
#              (default: build)
#   ROUNDS     pairs per ratio (default: 21)
#   PARTS      all (default), or startup: the start-up alone
# Needs bash 5 (EPOCHREALTIME), coreutils, and mkfs.cramfs (Debian: util-linux or
# util-linux-extra; the cramfs ratio is left out without it). The start-up on xcb needs an X
# server: the one $DISPLAY names, else an Xvfb the script starts on a free display and stops
# (Debian: xvfb, and x11-utils for xdpyinfo). The work folder is made inside
# BUILD_DIR, on the build's own file system, because the sync anchor means nothing on tmpfs.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
rounds=${2:-21}
parts=${3:-all}
krvtool="$build/krvtool"
krvimage="$build/krvimage"
for program in "$krvtool" "$krvimage" "$build/make_demo_image"; do
  [[ -x $program ]] || { echo "missing $program: build with -DKRV_BUILD_BENCH=ON first" >&2; exit 1; }
done

work="$build/bench-compare"
rm -rf "$work"
mkdir -p "$work/files" "$work/config"
cd "$work"
# The editor keeps its settings (recent files) here, not in the user's own.
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen

# --- the case ---
demo="$work/demo.rom"
"$build/make_demo_image" "$demo" >/dev/null
"$krvtool" new --kernel "$demo" --size 2040 -o base.rom >/dev/null
readonly kFiles=354 kPairs=114 kHalf=4088 kWhole=8176
# 228 files of half a bank body, two to a bank, and 126 of a whole body: 240 banks, all full.
# Two halves and a whole take turns, so that every first n files have the same mix of sizes.
: >all.lst
for ((i = 0; i < kFiles; ++i)); do
  name=$(printf 'files/F%04d.BIN' "$i")
  size=$((i < 3 * kPairs && i % 3 != 2 ? kHalf : kWhole))
  head -c "$size" /dev/urandom >"$name"
  echo "$name" >>all.lst
done
: >empty.lst
mapfile -t pcFiles <all.lst
for n in 10 50 100 200 354; do head -n "$n" all.lst >"list-$n.lst"; done
"$krvtool" build base.rom all.lst -o full.rom >/dev/null

# --- timing ---
# Microseconds of one run, output thrown away.
run_us() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./})))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%d..%d", v[int(NR / 4) + 1], v[int(3 * NR / 4) + 1] }'; }

# pair NAME -- A... -- B...: ROUNDS alternating runs of A and B; sets A_US and B_US (medians)
pair() {
  local -a a=() b=()
  shift   # the name
  shift   # --
  while [[ $1 != -- ]]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local ta=() tb=()
  # Once each to warm the caches, and to stop at a command that fails: its time would mean nothing.
  "${a[@]}" >/dev/null 2>&1 || { echo "failed: ${a[*]}" >&2; exit 1; }
  "${b[@]}" >/dev/null 2>&1 || { echo "failed: ${b[*]}" >&2; exit 1; }
  for ((r = 0; r < rounds; ++r)); do
    ta+=("$(run_us "${a[@]}")")
    tb+=("$(run_us "${b[@]}")")
  done
  A_US=$(printf '%s\n' "${ta[@]}" | median)
  B_US=$(printf '%s\n' "${tb[@]}" | median)
  A_SPREAD=$(printf '%s\n' "${ta[@]}" | spread)
  B_SPREAD=$(printf '%s\n' "${tb[@]}" | spread)
}
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0 ? a / b : 0) }'; }
report() {   # NAME NOW_US ANCHOR_NAME ANCHOR_US GOAL
  printf '%-44s %10s   %-36s %10s   %7s   (goal %s)\n' "$1" "$(ms "$2")" "$3" "$(ms "$4")" "$(ratio "$2" "$4")" "$5"
}

build_with() { "$krvtool" build base.rom "$1" -o out.rom --wait 0; }
editor_with() { "$krvimage" base.rom /I "$1" /O out-editor.rom /X; }
cat_and_sync() { cat "${pcFiles[@]}" >cat.out && sync cat.out; }
cramfs() { mkfs.cramfs files cramfs.img; }
version() { "$krvtool" --version; }

echo "354 PC files, $(du -cb "${pcFiles[@]}" | tail -n 1 | cut -f1) bytes; medians of $rounds pairs (quartiles in us)"
echo

if [[ $parts == all ]]; then
  pair build -- build_with all.lst -- cat_and_sync
  report "krvtool build" "$A_US" "cat + sync" "$B_US" "<= 1.5x"
  echo "    quartiles: build $A_SPREAD, cat+sync $B_SPREAD"

  if command -v mkfs.cramfs >/dev/null; then
    pair build -- build_with all.lst -- cramfs
    report "krvtool build" "$A_US" "mkfs.cramfs" "$B_US" "<= 0.25x"
    echo "    quartiles: build $A_SPREAD, mkfs.cramfs $B_SPREAD"
  else
    echo "mkfs.cramfs not found: install util-linux (or util-linux-extra) for that ratio"
  fi

  # The editor's batch less its run with an empty list, against krvtool build less process start.
  pair editor -- editor_with all.lst -- editor_with empty.lst
  editorNet=$((A_US - B_US))
  editorEmpty=$B_US
  pair tool -- build_with all.lst -- version
  toolNet=$((A_US - B_US))
  report "editor batch - its empty-list run" "$editorNet" "krvtool build - --version" "$toolNet" "<= 1.3x"
  echo "    editor's empty-list run $(ms "$editorEmpty")"

  pair ls -- "$krvtool" ls full.rom -- version
  report "krvtool ls" "$A_US" "krvtool --version" "$B_US" "<= 2x"
  pair info -- "$krvtool" info full.rom -- version
  report "krvtool info" "$A_US" "krvtool --version" "$B_US" "<= 2x"
fi

# --- start-up: offscreen, and on an X server (xcb) where users run the editor ---
# The editor against the same window made the plain way from Qt's parts (bench_qt_window), and
# that window against a bare table for scale. The goal holds on xcb: offscreen has no display to
# talk to, so what saves time there alone saves users nothing.
xvfb_pid=
stop_xvfb() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
trap stop_xvfb EXIT
# Sets X_DISPLAY: $DISPLAY when a server answers there, else an Xvfb of our own on a free display.
x_display() {
  X_DISPLAY=
  command -v xdpyinfo >/dev/null || return 1
  if [[ -n ${DISPLAY:-} ]] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    X_DISPLAY=$DISPLAY
    return 0
  fi
  command -v Xvfb >/dev/null || return 1
  local n i
  for ((n = 90; n < 190; ++n)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 50; ++i)); do   # 5 s for the server to answer
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        X_DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break   # the display was taken after all
      sleep 0.1
    done
    stop_xvfb
  done
  return 1
}
millions() { awk -v n="$1" 'BEGIN { printf "%.2f M", n / 1000000 }'; }
# The instructions callgrind counted in the program itself, from its report on standard input. A
# child forked on the way (on xcb, D-Bus's attempt to start a session bus) reports too, with the
# count it inherited at the fork: only the first process's report, the program's, is taken.
collected() { awk '/^==[0-9]+==/ && pid == "" { pid = $1 } $1 == pid && /Collected :/ { print $NF }'; }
startup_figures() {   # PLATFORM GOAL: with QT_QPA_PLATFORM (and DISPLAY) set by the caller
  local platform=$1 goal=$2
  startup() { KRV_EXIT_AFTER_STARTUP=1 "$krvimage" "$demo"; }
  window() { "$build/bench_qt_window"; }
  table() { "$build/bench_qt_table"; }
  pair startup -- startup -- window
  report "editor start-up, demo image ($platform)" "$A_US" "the same window from plain Qt parts" "$B_US" "$goal"
  echo "    quartiles: editor $A_SPREAD, plain window $B_SPREAD"
  pair window -- window -- table
  report "  the plain window ($platform)" "$A_US" "a bare QTableView window" "$B_US" "none"
  # In instructions, the same at every run whatever the machine's load.
  if command -v valgrind >/dev/null; then
    instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | collected; }
    local editorIns windowIns tableIns
    editorIns=$(KRV_EXIT_AFTER_STARTUP=1 instructions "$krvimage" "$demo")
    windowIns=$(instructions "$build/bench_qt_window")
    tableIns=$(instructions "$build/bench_qt_table")
    echo "    in instructions: editor $(millions "$editorIns") ($(ratio "$editorIns" "$windowIns") of the plain window)," \
      "plain window $(millions "$windowIns"), table $(millions "$tableIns")"
  fi
}

if [[ -x $build/bench_qt_table && -x $build/bench_qt_window ]]; then
  startup_figures offscreen "none offscreen"
  if x_display; then
    (export QT_QPA_PLATFORM=xcb DISPLAY=$X_DISPLAY && startup_figures xcb "<= 1.15x")
  else
    echo "no X server for the start-up on xcb: install xvfb and x11-utils (xdpyinfo)"
  fi
  stop_xvfb
fi
[[ $parts == startup ]] && exit 0

# --- scaling: the cost of each further file, from the empty list up ---
# Every round runs every size of both front ends in turn, so that a change of the machine's
# load during the run weighs on all sizes alike instead of on the sizes measured at that time.
# Clock: the median of the rounds. Processor time (user + system, from the shell's `times`,
# which counts in ticks): the mean of the rounds, as a single run is shorter than a tick.
sizes=(0 10 50 100 200 354)
list_of() { if (($1 == 0)); then echo empty.lst; else echo "list-$1.lst"; fi; }
# Sets CHILDREN_US to the processor time of this shell's finished children so far. `times` runs
# in this shell itself: in a command substitution it would see the children of a subshell.
children_us() {
  local line
  times >"$work/times.txt"
  line=$(tail -n 1 "$work/times.txt")
  CHILDREN_US=$(awk -v t="$line" 'BEGIN {
    n = split(t, f, " "); total = 0
    for (i = 1; i <= n; ++i) { split(f[i], p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
    printf "%d", total * 1000000 }')
}
declare -A clock cpu
measure() {   # KEY COMMAND...: one run, its clock time appended to clock[KEY], its processor time added to cpu[KEY]
  local key=$1 before start end
  shift
  children_us
  before=$CHILDREN_US
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  children_us
  clock[$key]+="$((${end/./} - ${start/./})) "
  cpu[$key]=$((${cpu[$key]:-0} + CHILDREN_US - before))
}
for n in "${sizes[@]}"; do   # once each to warm the caches
  build_with "$(list_of "$n")" >/dev/null 2>&1 || true
  editor_with "$(list_of "$n")" >/dev/null 2>&1 || true
done
for ((r = 0; r < rounds; ++r)); do
  for n in "${sizes[@]}"; do
    measure "tool$n" build_with "$(list_of "$n")"
    measure "editor$n" editor_with "$(list_of "$n")"
  done
done

# Linear when a file costs the same at the end as at the start: per file from 50 to 354 files
# against per file from 0 to 50.
linearity() {   # NAME T0 T50 T354 [UNIT]
  awk -v name="$1" -v t0="$2" -v t50="$3" -v t354="$4" -v unit="${5:-us}" 'BEGIN {
    early = (t50 - t0) / 50; late = (t354 - t50) / 304
    printf "%-14s per file 0..50: %.0f %s, 50..354: %.0f %s, ratio %.2fx (goal <= 1.3x)\n", name, early, unit, late,
           unit, (early > 0 ? late / early : 0) }'
}
scaling_table() {   # TITLE VALUE_OF(KEY) FORMAT_OF(VALUE) UNIT [COLUMN_UNIT]
  local title=$1 value_of=$2 format_of=$3 unit=$4 column=${5-$4} n prevN=0 tool editor prevTool prevEditor
  echo
  echo "$title"
  printf '%6s  %14s %14s  %14s %14s\n' files "build" "per file" "editor batch" "per file"
  for n in "${sizes[@]}"; do
    tool=$("$value_of" "tool$n")
    editor=$("$value_of" "editor$n")
    if ((n == 0)); then
      printf '%6d  %14s %14s  %14s %14s\n' 0 "$("$format_of" "$tool")" "" "$("$format_of" "$editor")" ""
    else
      printf '%6d  %14s %11d %-2s  %14s %11d %-2s\n' "$n" "$("$format_of" "$tool")" $(((tool - prevTool) / (n - prevN))) \
        "$column" "$("$format_of" "$editor")" $(((editor - prevEditor) / (n - prevN))) "$column"
    fi
    prevN=$n prevTool=$tool prevEditor=$editor
  done
  linearity "krvtool build" "$("$value_of" tool0)" "$("$value_of" tool50)" "$("$value_of" tool354)" "$unit"
  linearity "editor batch" "$("$value_of" editor0)" "$("$value_of" editor50)" "$("$value_of" editor354)" "$unit"
}
clock_median() { printf '%s\n' ${clock[$1]} | median; }
cpu_mean() { echo $((cpu[$1] / rounds)); }
scaling_table "scaling (median of $rounds rounds; per file = extra time over the previous size / extra files)" \
  clock_median ms us
scaling_table "scaling in processor time (mean of $rounds rounds)" cpu_mean ms us

# The same in instructions, when valgrind is installed: callgrind counts the programs' own
# instructions, the same at every run whatever the machine's load, so the first 50 files show
# as clearly as the rest. The kernel's work for each file (open, read, page faults) is not in
# them, which makes this the strictest of the three measures.
if command -v valgrind >/dev/null; then
  declare -A counted
  for n in "${sizes[@]}"; do
    for side in tool editor; do
      if [[ $side == tool ]]; then
        counted[tool$n]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
          "$krvtool" build base.rom "$(list_of "$n")" -o out.rom 2>&1 >/dev/null | collected)
      else
        counted[editor$n]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
          "$krvimage" base.rom /I "$(list_of "$n")" /O out-editor.rom /X 2>&1 >/dev/null | collected)
      fi
    done
  done
  instructions_of() { echo "${counted[$1]}"; }
  scaling_table "scaling in instructions (callgrind, one run each)" instructions_of millions instructions ""
else
  echo
  echo "valgrind not found: install it for the scaling in instructions"
fi
