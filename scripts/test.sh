#!/usr/bin/env bash
# Set-up, build, and every test: the unit and end-to-end tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run of the image loader;
# the Debian package, checked by lintian and run from a scratch root, and a headless install.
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

echo "== package"
package=$(bash scripts/package.sh)
bash tests/install/check-package.sh "$package" build/demo/demo.rom

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKRV_SANITIZE=ON -DKRV_BUILD_GUI=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
bash tests/install/check-headless-install.sh build-asan

echo "== fuzzing"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKRV_BUILD_FUZZ=ON -DKRV_BUILD_GUI=OFF -DKRV_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_image_load
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
build/write_seed_corpus build-fuzz/corpus
build-fuzz/fuzz_image_load -max_total_time="${KRV_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 build-fuzz/corpus
echo "fuzzing: no crash"
