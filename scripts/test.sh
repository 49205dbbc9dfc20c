#!/usr/bin/env bash
# Set-up, build, and every test: the unit and end-to-end tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run of the image loader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and test"
bash scripts/build.sh -DKRV_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKRV_SANITIZE=ON -DKRV_BUILD_GUI=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKRV_BUILD_FUZZ=ON -DKRV_BUILD_GUI=OFF -DKRV_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_image_load
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
build/write_seed_corpus build-fuzz/corpus
build-fuzz/fuzz_image_load -max_total_time="${KRV_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 build-fuzz/corpus
echo "fuzzing: no crash"
