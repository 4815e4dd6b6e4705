#!/usr/bin/env bash
# Longer fuzzing campaigns than CI runs: every fuzz target (or the TARGETs named: jpeg, bitmap,
# caption, png, webp, gif, tiff, heif, avif, jxl) for MINUTES each (default 10), one after the other, with the sanitizers of the fuzz build. Each target keeps its growing corpus in
# build-fuzz/corpus/NAME between campaigns (seeded from fuzz/corpus/NAME). An input that breaks a
# target is saved as fuzz/regressions/NAME/WHAT-HASH, WHAT taken from the report (for example
# heap-buffer-overflow-jpeg_decoder.cpp-120, timeout, out-of-memory); the unit tests replay every
# file there (fuzz_replay_NAME), so commit it with the fix. Prints each target's figures; fails
# when any target found something.
#   scripts/fuzz.sh [MINUTES [TARGET...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
shift || true
chosen=("$@")
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ "$root/scripts/build.sh" build-fuzz -DGLIMMORA_FUZZ=ON -DGLIMMORA_BUILD_PROGRAM=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A short name for what a report says broke: the sanitizer's kind and the first frame's file and
# line, or libFuzzer's own verdict.
what_broke() {
  local log=$1 artifact=$2 summary
  # libFuzzer's own verdicts that no sanitizer reports with a place: a leak, a unit that ran long.
  case $(basename "$artifact") in
    leak-*) echo leak; return ;;
    slow-unit-*) echo slow-unit; return ;;
  esac
  summary=$(grep -m1 -E '^SUMMARY: [A-Za-z]+Sanitizer: ' "$log" || true)
  if [ -n "$summary" ]; then
    # "SUMMARY: AddressSanitizer: heap-buffer-overflow /path/file.cpp:120:7 in f" -> kind-file.cpp-120
    echo "$summary" | sed -E 's/^SUMMARY: [A-Za-z]+Sanitizer: ([A-Za-z-]+)( [^ ]*\/([^/: ]+):([0-9]+))?.*/\1-\3-\4/; s/-+$//'
  elif grep -q 'ERROR: libFuzzer: timeout' "$log"; then echo timeout
  elif grep -q 'ERROR: libFuzzer: out-of-memory' "$log"; then echo out-of-memory
  elif grep -q 'ERROR: libFuzzer: deadly signal' "$log"; then echo deadly-signal
  else echo crash
  fi
}

found=()
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  short=${name#fuzz_}
  if [ ${#chosen[@]} -gt 0 ] && [[ " ${chosen[*]} " != *" $short "* ]]; then continue; fi
  corpus="$root/build-fuzz/corpus/$short"
  artifacts=$(mktemp -d)
  log="$root/build-fuzz/$name.log"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$short"/* "$corpus"/ 2>/dev/null || true
  echo "== $name: ${minutes} min"
  "$target" -max_total_time=$((minutes * 60)) -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
    >"$log" 2>&1 || true
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || tail -n 3 "$log"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" | tr '\n' ' '
  echo
  echo "corpus: $(ls "$corpus" | wc -l) inputs"
  for finding in "$artifacts"/*; do
    [ -f "$finding" ] || continue
    what=$(what_broke "$log" "$finding")
    mkdir -p "$root/fuzz/regressions/$short"
    kept="$root/fuzz/regressions/$short/$what-$(sha1sum "$finding" | cut -c1-8)"
    cp "$finding" "$kept"
    echo "FOUND: ${kept#"$root"/} (report in ${log#"$root"/})"
    found+=("$kept")
  done
  rm -rf "$artifacts"
done
if [ ${#found[@]} -gt 0 ]; then
  echo "${#found[@]} finding(s) saved under fuzz/regressions/"
  exit 1
fi
echo "no findings"
