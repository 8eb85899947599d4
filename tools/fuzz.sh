#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each one for a
# while on a temporary copy of its checked-in corpus (fuzz/corpus/<target>/, which a plain run
# never changes), several targets at once, one per core. Prints the executions of every
# target and fails when any of them reports a crash, a leak, undefined behaviour, a time-out
# or a memory blow-up; the input that did it is kept in build-fuzz/findings/<target>/ and
# its path printed. Installs nothing (tools/install-deps.sh does).
#   Usage: tools/fuzz.sh [--seconds N] [--merge] [TARGET...]
#     --seconds N  how long each target fuzzes (default 20; `--seconds 600` for a long run)
#     --merge      afterwards, folds the inputs that reach new code into the checked-in corpus
#     TARGET       stored_record, deal_text, … (the names of fuzz/*.cpp); default: all of them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

seconds=20
merge=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "fuzz: --seconds needs a whole number" >&2; exit 2; }
               seconds=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

known=()
for source in fuzz/*.cpp; do known+=("$(basename "$source" .cpp)"); done
[ ${#targets[@]} -gt 0 ] || targets=("${known[@]}")
for target in "${targets[@]}"; do
  [[ " ${known[*]} " == *" $target "* ]] || { echo "fuzz: no target $target (fuzz/$target.cpp); known: ${known[*]}" >&2; exit 2; }
done

for tool in clang clang++ cmake ninja; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is not installed (tools/install-deps.sh)" >&2; exit 1; }
done

# Only the targets asked for, and the libraries they link, are built.
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLA_FUZZ=ON \
  -DCORVELLA_ASSERTS=ON -DCORVELLA_BUILD_TESTS=OFF -DCORVELLA_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" "${targets[@]/#/fuzz_}"

work=$(mktemp -d "${TMPDIR:-/tmp}/corvella-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
logs="$build/fuzz-logs"
mkdir -p "$logs"

# Every sanitizer report ends the run as a failure (the libraries are built not to recover).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target: fuzz a copy of its corpus, then (with --merge) fold what it found back.
# An input slower than 10 s counts as a hang; 2 GB of memory in all, or 256 MB in one
# allocation, as a blow-up.
run_target() {
  local target=$1 corpus="$work/$1/corpus" dictionary=() status=0
  mkdir -p "$corpus" "$findings/$target"
  cp -r "fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
  [ -f "fuzz/dictionaries/$target.dict" ] && dictionary=("-dict=fuzz/dictionaries/$target.dict")
  local limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 "-artifact_prefix=$findings/$target/")
  "$build/fuzz/fuzz_$target" "${limits[@]}" "${dictionary[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    "$corpus" >"$logs/$target.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || [ "$merge" -eq 0 ] || merge_corpus "$target" || status=$?
  echo "$status" >"$work/$target/status"
}

# The checked-in corpus of a target becomes its named seeds (fuzz/make-seeds.py) plus the
# fewest found inputs (named by their SHA-1) that reach all the code that seeds and found
# inputs reach together; hit counts are left out, or the set would be thousands of files.
merge_corpus() {
  local target=$1 checked="fuzz/corpus/$1" merged="$work/$1/merged"
  mkdir -p "$checked" "$merged"
  "$build/fuzz/fuzz_$target" "${limits[@]}" -set_cover_merge=1 -use_counters=0 "$merged" "$checked" \
    "$work/$target/corpus" >>"$logs/$target.log" 2>&1 || return $?
  local seeds
  local found='.*/[0-9a-f]{40}'
  seeds=$(find "$checked" -regextype posix-extended -type f ! -regex "$found" -exec sha1sum {} + | cut -d' ' -f1)
  find "$checked" -regextype posix-extended -type f -regex "$found" -delete
  for file in "$merged"/*; do
    [ -e "$file" ] || continue
    grep -qx "$(basename "$file")" <<<"$seeds" || cp "$file" "$checked/"
  done
}

jobs=$(nproc)
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, up to $jobs at once"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$target" &
done
wait

failed=0
passed=0
printf '%-16s %14s %10s  %s\n' target executions exec/s result
for target in "${targets[@]}"; do
  log="$logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | head -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | head -n 1)
  status=$(cat "$work/$target/status" 2>/dev/null || echo 1)
  if [ "$status" -eq 0 ]; then
    result=ok
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    reason=$(grep -m 1 -E '^SUMMARY: |^fuzz property broken|^==[0-9]+== ERROR: libFuzzer' "$log" || true)
    result="FAILED (exit $status): ${artifact:-no input kept}; log $log${reason:+$'\n'    $reason}"
  fi
  printf '%-16s %14s %10s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "$result"
done

if [ "$failed" -ne 0 ]; then
  echo "fuzz: the report is at the end of the target's log, the input where shown;" >&2
  echo "  run it again alone with: $build/fuzz/fuzz_TARGET INPUT" >&2
  echo "fuzz: $passed passed, $failed failed"
  exit 1
fi
[ "$merge" -eq 0 ] || echo "fuzz: the inputs that reach new code are merged into fuzz/corpus/"
echo "fuzz: $passed passed, 0 failed"
