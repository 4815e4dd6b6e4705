#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test: the fuzz targets for a bounded time, the
# unit and end-to-end tests, then all of them again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_seconds=${FUZZ_SECONDS:-30}
"$root/scripts/install-deps.sh"

echo "== fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ "$root/scripts/build.sh" build-fuzz -DGLIMMORA_FUZZ=ON -DGLIMMORA_BUILD_APP=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  cp "$root/fuzz/corpus/${name#fuzz_}"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done

echo "== tests"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$root/build" && ctest --output-on-failure -j2)

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" build-asan -DGLIMMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure -j2)
