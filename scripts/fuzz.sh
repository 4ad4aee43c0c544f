#!/usr/bin/env bash
# Builds one fuzz target into build-fuzz/ (clang, libFuzzer, AddressSanitizer and UBSan) and runs it.
#   scripts/fuzz.sh TARGET SECONDS [LIBFUZZER-ARGS...]
# TARGET is a folder of tests/fuzz/corpus/. The seed corpus there is read, never written: what the
# run finds goes to build-fuzz/corpus/TARGET/, and a crash to build-fuzz/crashes/TARGET/. libFuzzer
# prints its progress (executions, coverage, corpus size) as it goes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seeds="$root/tests/fuzz/corpus"
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER-ARGS...]" >&2
  echo "targets: $(cd "$seeds" && ls -d */ | tr -d / | tr '\n' ' ')" >&2
  exit 2
}
(($# >= 2)) || usage
target=$1 seconds=$2
shift 2
[[ -d "$seeds/$target" ]] || { echo "fuzz.sh: no target \"$target\"" >&2; usage; }
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: SECONDS must be a whole number above 0, not \"$seconds\"" >&2; usage; }

build="$root/build-fuzz"
mkdir -p "$build"
# Several targets may be fuzzed at once: their builds take turns.
(
  flock 9
  # A target added since the last configure is known only after CMake has run again.
  if [[ -f "$build/CMakeCache.txt" ]]; then
    refreshed=$(cmake "$build" 2>&1) || { echo "$refreshed" >&2; exit 1; }
  fi
  OUTPOST_BUILD="$build" OUTPOST_PACKAGES="$root/scripts/fuzz-packages.txt" \
    OUTPOST_CMAKE_ARGS="-DOUTPOST_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
    "$root/scripts/setup.sh" "fuzz_$target"
) 9>"$build/.build-lock"

work="$build/corpus/$target" crashes="$build/crashes/$target"
mkdir -p "$work" "$crashes"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
echo "Fuzzing $target for ${seconds}s (corpus $work, crashes $crashes)" >&2
set +e
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/" "$@" "$work" "$seeds/$target"
status=$?
set -e
if ((status != 0)); then
  echo "fuzz.sh: $target failed; the input is in $crashes/. Once fixed, copy it into $seeds/$target/" >&2
  echo "so the corpus replay test (fuzz_corpus_tests) keeps it fixed." >&2
fi
exit "$status"
