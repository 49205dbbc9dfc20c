#!/usr/bin/env bash
# Set-up, build, and every test: the unit and end-to-end tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a few minutes of fuzzing;
# the Debian package, checked by lintian and run from a scratch root, and a headless install;
# krvtool and the core built for Windows and tested under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
# Sanitizer and fuzzing reports name functions and lines through the LLVM symboliser.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

echo "== build and test"
bash scripts/build.sh -DKRV_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
# The fault-injection and kill tests (main build only) print how much they tried; the log of
# the run keeps it.
grep -h "^fault injection: \|^kill test: " build/Testing/Temporary/LastTest.log || true

echo "== package"
package=$(bash scripts/package.sh)
bash tests/install/check-package.sh "$package"

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKRV_SANITIZE=ON -DKRV_BUILD_GUI=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
bash tests/install/check-headless-install.sh build-asan

echo "== fuzzing"
# Every fuzzer runs on the seed corpus the test builder writes for it, for its share of about
# three minutes, with inputs no longer than its largest seed; a crash stops the run with the
# fuzzer's report and leaves the input in build-fuzz/crashes. A fuzzer built without
# AddressSanitizer for speed has its corpus, seeds and finds, replayed through its
# AddressSanitizer build afterwards.
fuzzers=(image_load list_file document_operations command_lines extract_name)
replayed=(image_load)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKRV_BUILD_FUZZ=ON -DKRV_BUILD_GUI=OFF -DKRV_BUILD_TESTS=OFF >/dev/null
targets=()
for name in "${fuzzers[@]}"; do targets+=("fuzz_$name"); done
for name in "${replayed[@]}"; do targets+=("fuzz_${name}_asan"); done
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
rm -rf build-fuzz/corpus build-fuzz/crashes && mkdir -p build-fuzz/corpus build-fuzz/crashes
build/write_seed_corpus build-fuzz/corpus
seconds=$(( ${KRV_FUZZ_SECONDS:-180} / ${#fuzzers[@]} ))
for name in "${fuzzers[@]}"; do
  corpus=build-fuzz/corpus/$name
  # No longer than the largest seed, but room for a few kilobytes of text.
  max_len=$( (echo 4096; find "$corpus" -type f -printf '%s\n') | sort -n | tail -1)
  log=build-fuzz/$name.log
  if ! build-fuzz/fuzz_$name -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/$name- "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzzing $name: crashed, input in build-fuzz/crashes" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "fuzzing $name: $runs executions in ${seconds} s ($rate per second), no crash"
done
for name in "${replayed[@]}"; do
  if ! build-fuzz/fuzz_${name}_asan -runs=0 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/crashes/$name-asan- build-fuzz/corpus/$name >build-fuzz/$name-asan.log 2>&1; then
    tail -n 60 build-fuzz/$name-asan.log
    echo "fuzzing $name: its corpus fails under AddressSanitizer, input in build-fuzz/crashes" >&2
    exit 1
  fi
  echo "fuzzing $name: $(find build-fuzz/corpus/$name -type f | wc -l) inputs replayed under AddressSanitizer"
done

echo "== Windows"
# krvtool.exe and the Qt-free tests cross-built with mingw-w64 and run under Wine, and krvtool's
# outputs compared with the Linux build's. The editor's Windows build needs Qt built for
# Windows first, which takes longer than CI may: scripts/windows.sh without --ci.
bash scripts/windows.sh --ci
