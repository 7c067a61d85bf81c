#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (ASan + UBSan) into ./build-fuzz (or
# $ZORKAN_FUZZ_BUILD_DIR) and runs each for the given seconds (default 20). Each starts from its
# committed seed corpus, copied into the build folder so that new inputs never touch the sources.
# Fails on the first harness that finds a crash, a hang (over 10 s per input) or a leak; the
# input that did it is kept in <build>/artifacts/<harness>/.
#   scripts/fuzz.sh [seconds] [harness...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORKAN_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-20}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(tz_source grid_text recompute cli_args settings_restore interpretation rtf_round_trip moments_reader zone_questions)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZORKAN_BUILD_FUZZ=ON -DZORKAN_BUILD_APP=ON -DZORKAN_BUILD_TESTS=OFF -DZORKAN_BUILD_BENCH=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("${h}_fuzz"); done
# The build runs our picture and animation generators, themselves built with the sanitizers: their
# leaks are not checked there (LeakSanitizer's tracer has crashed under a parallel build); the runs
# below check leaks as before.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --parallel --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
status=0
for h in "${harnesses[@]}"; do
  corpus="$build/corpus/$h"
  artifacts="$build/artifacts/$h"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$root/fuzz/corpus/$h/"* "$corpus/" 2>/dev/null || true
  echo "== $h: ${seconds} s"
  if ! "$build/bin/${h}_fuzz" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" >"$build/$h.log" 2>&1; then
    echo "FAILED: $h found a fault; input in $artifacts, log $build/$h.log"
    tail -n 40 "$build/$h.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$h.log" | tail -n 2
  fi
done
exit $status
