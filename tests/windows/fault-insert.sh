#!/usr/bin/env bash
# Fails each file operation of an in-place insert in turn under Wine (KRV_FAULT_AT=N, with EIO
# for odd N and ENOSPC for even ones) and checks each run: the point was reached, the image is
# byte for byte the old one or the complete new one, no temporary is left, a failure says why
# in the system's words, and success is reported only where the image came out whole and the
# failed operation was one whose failure loses nothing.
#   fault-insert.sh WINDOWS_KRVTOOL_EXE KERNEL_IMAGE WORK_FOLDER
set -euo pipefail
windows=$(realpath "$1") kernel=$(realpath "$2") work=$(realpath -m "$3")
wine=${KRV_WINE:-wine}
rm -rf "$work" && mkdir -p "$work"
cd "$work"
export SOURCE_DATE_EPOCH=1700000000 TZ=UTC

cp "$kernel" kernel.rom
printf 'A program\x00\x01\x02\xff\r\n' >a.com
head -c 3000 /dev/zero | tr '\0' 'N' >new.com
"$wine" "$windows" new --kernel kernel.rom -o old.rom >/dev/null
"$wine" "$windows" insert old.rom a.com >/dev/null

# The run without a fault: the image it promises, and how many operations it makes.
cp old.rom image.rom
KRV_FAULT_AT=0 "$wine" "$windows" insert image.rom new.com >/dev/null 2>clean.err
mv image.rom promised.rom
operations=$(sed -n 's/^fault injection: \([0-9]*\) file operations$/\1/p' clean.err)
[ -n "$operations" ] && [ "$operations" -gt 0 ] || { cat clean.err; echo "fault-insert: no count from the injector" >&2; exit 1; }

# Failures that may go unreported: a close after the work is done, a look at a path whose
# answer changes nothing, the look for leftovers of killed saves.
harmless=" Close FactsOfPath FolderNames "
fail() { echo "fault-insert: operation $n ($error): $*" >&2; cat run.err >&2; exit 1; }
for ((n = 1; n <= operations; n++)); do
  if ((n % 2)); then error=EIO reason="Input/output error"; else error=ENOSPC reason="No space left on device"; fi
  cp old.rom image.rom
  status=0
  KRV_FAULT_AT=$n KRV_FAULT_ERRNO=$error "$wine" "$windows" insert image.rom new.com >/dev/null 2>run.err || status=$?
  failed=$(sed -n 's/^fault injection: .*one failed: //p' run.err)
  [ -n "$failed" ] || fail "not reached"
  leftovers=$(find . -name '*.krv-tmp' | head -1)
  [ -z "$leftovers" ] || fail "a temporary is left: $leftovers"
  if cmp -s image.rom promised.rom; then whole=new; elif cmp -s image.rom old.rom; then whole=old; else fail "the image is half written"; fi
  if [ "$status" -eq 0 ]; then
    [ "$whole" = new ] || fail "a failure reported as success"
    [[ "$harmless" == *" $failed "* ]] || fail "a failed $failed reported as success"
  else
    [ "$status" -eq 1 ] || fail "exit status $status"
    grep -qF "$reason" run.err || fail "the reason is lost"
    # Everything in place, yet a failure: only a folder that could not be synced is one.
    [ "$whole" = old ] || grep -qF "may not survive a power failure" run.err || fail "the image was written, yet a failure"
  fi
done
echo "fault-insert: $operations operations of an in-place insert failed in turn under Wine, the image whole each time"
