#!/usr/bin/env bash
# scripts/package.sh on a fresh clone, with the tools it calls stood in for by scripts that note
# how they were called: it runs the set-up's install step for what is missing (Qt, here), and
# configures a build of only what the package ships (no tests, benchmarks or fuzzers); with a
# build already there it packs that build as it is, configuring nothing.
# Usage: check-package-script.sh SOURCE_FOLDER
set -euo pipefail
source=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/clone/scripts" "$tree/bin"
cp "$source/scripts/package.sh" "$source/scripts/setup.sh" "$tree/clone/scripts/"
calls=$tree/calls
stub() {
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s"\n%s\n' "$1" "$calls" "${2:-}" > "$tree/bin/$1"
  chmod +x "$tree/bin/$1"
}
stub cmake
stub cpack 'touch krv-imager_1.0_amd64.deb'
stub lintian
stub apt-get
stub id 'echo 0'
stub dpkg-query '[ "${@: -1}" = qt6-base-dev ] || printf "install ok installed"'

run() { PATH=$tree/bin:$PATH bash "$tree/clone/scripts/package.sh" 2>"$tree/err"; }
fail() { echo "$1"; echo "calls:"; cat "$calls"; echo "standard error:"; cat "$tree/err"; exit 1; }

# The stand-in cmake writes no build folder; the real one makes it when it configures.
mkdir -p "$tree/clone/build"
out=$(run) || fail "package.sh failed on a fresh clone"
[ "$out" = build/krv-imager_1.0_amd64.deb ] || fail "printed \"$out\", not the package's path"
grep -q '^apt-get install .*qt6-base-dev' "$calls" || fail "the set-up's install step did not install Qt"
configure=$(grep '^cmake -S' "$calls") || fail "no build configured"
for option in -DKRV_BUILD_TESTS=OFF -DKRV_BUILD_BENCH=OFF -DKRV_BUILD_FUZZ=OFF; do
  [[ " $configure " == *" $option "* ]] || fail "the build is configured without $option"
done
grep -q '^cmake --build build' "$calls" || fail "nothing built"

# The main build, as CI has it: packed as it is.
: > "$calls"
touch "$tree/clone/build/CMakeCache.txt"
run >/dev/null || fail "package.sh failed on an existing build"
! grep -q '^cmake -S' "$calls" || fail "an existing build was configured again"
grep -q '^cmake --build build' "$calls" || fail "an existing build was not brought up to date"
echo "package script: installs what is missing, builds only what it ships, packs an existing build"
