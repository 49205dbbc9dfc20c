#!/usr/bin/env bash
# Runs one table of krvtool commands with the Linux build and with the Windows build under
# Wine, each in a folder of its own with the same inputs, and compares what each step printed,
# its exit status and every file the folder holds afterwards, byte for byte. Paths are mapped
# before the texts are compared: each side's folder reads as @DIR@, and in the Windows side's
# texts (not in the bytes of a file that cat writes) a "\" separator reads as "/".
#   compare-krvtool.sh LINUX_KRVTOOL WINDOWS_KRVTOOL_EXE KERNEL_IMAGE WORK_FOLDER
set -euo pipefail
native=$(realpath "$1") windows=$(realpath "$2") kernel=$(realpath "$3") work=$(realpath -m "$4")
wine=${KRV_WINE:-wine}
rm -rf "$work" && mkdir -p "$work/linux" "$work/windows"

# The same inputs on both sides, with the same modification times (their dates go into the
# image), and one date for every image made.
export SOURCE_DATE_EPOCH=1700000000 TZ=UTC
# Wine turns the arguments and Unix file names into UTF-16 by the locale's character set: under
# the POSIX locale a fresh machine starts in, the Unicode names of the table come out mangled.
# C.UTF-8 is built into Debian's C library, so it is there without any locale installed.
export LC_ALL=C.UTF-8
for side in linux windows; do
  dir=$work/$side
  cp "$kernel" "$dir/kernel.rom"
  printf 'A program\x00\x01\x02\xff\r\n' >"$dir/a.com"
  head -c 3000 /dev/zero | tr '\0' 'B' >"$dir/b.com"
  printf 'line one\nline two\n' >"$dir/readme.txt"
  printf 'a.com\nreadme.txt\n' >"$dir/files.lst"
  printf 'b.com\r\nreadme.txt,NOTES.TXT\r\n' >"$dir/crlf.lst"
  printf 'named in Unicode\n' >"$dir/日本.txt"
  mkdir -p "$dir/out" "$dir/dossier-é"
  touch -d '2023-05-06 07:08:09' "$dir"/*.com "$dir"/*.txt "$dir"/*.lst "$dir/kernel.rom"
done

# Each step: a name, the standard input ("-": none), and the arguments.
steps=(
  "new|-|new --kernel kernel.rom -o new.rom"
  "insert-file|-|insert new.rom a.com readme.txt -o one.rom"
  "insert-pipe|pipe|insert one.rom - --as piped.txt -o two.rom"
  "build|-|build new.rom files.lst -o built.rom"
  "build-crlf|-|build new.rom crlf.lst -o crlf.rom"
  "insert-in-place|-|insert built.rom b.com"
  "rm-in-place|-|rm built.rom a.com"
  "rm-missing|-|rm built.rom nothere.com"
  "extract|-|extract two.rom --all -d out"
  "cat|-|cat two.rom piped.txt"
  "cat-text|-|cat two.rom readme.txt --text"
  "csv|-|csv two.rom"
  "ls|-|ls two.rom"
  "ls-json|-|ls built.rom --json"
  "info|-|info built.rom"
  "map|-|map two.rom -o map.png"
  "check|-|check built.rom"
  "diff|-|diff one.rom two.rom"
  "ls-stdin|image|ls - --names"
  "unicode-insert|-|insert new.rom 日本.txt --as nihon.txt -o dossier-é/uni.rom"
  "unicode-info|-|info dossier-é/uni.rom"
  "unicode-extract|-|extract dossier-é/uni.rom nihon.txt -d dossier-é"
  "save-to-device|-|new --kernel kernel.rom -o @DEVICE@"
  "insert-to-device|-|insert new.rom a.com -o @DEVICE@"
)

# The null device by each system's name: /dev/null on Linux, NUL on Windows. A step names it as
# @DEVICE@, and the texts show it so.
device_of() { if [ "$1" = linux ]; then echo /dev/null; else echo NUL; fi; }

run() {   # side step-input args...
  local side=$1 input=$2
  shift 2
  local tool
  if [ "$side" = linux ]; then tool=("$native"); else tool=("$wine" "$windows"); fi
  case "$input" in
    pipe) printf 'piped text\n' | "${tool[@]}" "$@" ;;
    image) cat two.rom | "${tool[@]}" "$@" ;;
    *) "${tool[@]}" "$@" </dev/null ;;
  esac
}

# The side's folder as @DIR@; on Windows (Wine's drive Z: is /) also in JSON's escaped form,
# then every separator as "/".
map_paths() {   # side file
  DEVICE=$(device_of "$1") perl -pi -e 's/(?<![\w.])\Q$ENV{DEVICE}\E(?![\w.])/\@DEVICE\@/g' "$2"
  if [ "$1" = linux ]; then
    DIR="$work/linux" perl -pi -e 's/\Q$ENV{DIR}\E/\@DIR\@/g' "$2"
  else
    DIR="Z:${work//\//\\}\\windows" perl -pi -e '
      my $plain = $ENV{DIR}; (my $json = $plain) =~ s/\\/\\\\/g;
      s/\Q$json\E/\@DIR\@/g; s/\Q$plain\E/\@DIR\@/g; s/\\\\/\//g; s/\\/\//g;' "$2"
  fi
}

failed=0
for step in "${steps[@]}"; do
  IFS='|' read -r name input args <<<"$step"
  for side in linux windows; do
    read -ra argv <<<"${args//@DEVICE@/$(device_of "$side")}"
    status=0
    (cd "$work/$side" && run "$side" "$input" "${argv[@]}" >"../$side.$name.out" 2>"../$side.$name.err") || status=$?
    echo "$status" >"$work/$side.$name.status"
    for part in out err; do
      [ "$part" = out ] && [[ "$name" == cat* ]] && continue
      map_paths "$side" "$work/$side.$name.$part"
    done
  done
  for part in out err status; do
    if ! cmp -s "$work/linux.$name.$part" "$work/windows.$name.$part"; then
      echo "krvtool $args: the standard $part differs" >&2
      diff <(od -c "$work/linux.$name.$part" | head -20) <(od -c "$work/windows.$name.$part" | head -20) >&2 || true
      failed=1
    fi
  done
  if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
    echo "krvtool $args: the files differ afterwards" >&2
    diff -rq "$work/linux" "$work/windows" >&2 || true
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "compare-krvtool: the Windows build differs from the Linux build" >&2
  exit 1
fi
echo "compare-krvtool: ${#steps[@]} steps, the same output, status and files under Wine as on Linux"
