#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang, libFuzzer and the
# sanitizers (in build-fuzz/), and runs each for a bounded time, starting
# from its seeds in tests/fuzz/corpus/<target>/. Skipped, with a message,
# when clang or libFuzzer is missing.
#
#   scripts/run-fuzz.sh [seconds per target]     (default 30, or FUZZ_SECONDS)
#
# CMAKE_FLAGS (as make test passes it) is added to the configuration.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-30}}
build=${FUZZ_BUILD:-$top/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz: SKIPPED: clang is not installed (Debian packages clang and libclang-rt-dev)"
  exit 0
fi
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' \
  >"$probe_dir/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
     >/dev/null 2>&1; then
  echo "fuzz: SKIPPED: clang cannot link libFuzzer with the sanitizers (Debian package libclang-rt-dev)"
  exit 0
fi

mkdir -p "$build"
if ! { cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DVELKOR_FUZZ=ON -DVELKOR_SANITIZE=ON -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF \
         ${CMAKE_FLAGS:-} &&
       cmake --build "$build" -j "$jobs" --target velkor_fuzz_targets; } >"$build/build.log" 2>&1; then
  echo "fuzz: the build of the fuzz targets FAILED:"
  tail -n 40 "$build/build.log"
  exit 1
fi

status=0
for source in "$top"/tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  target="$build/tests/fuzz/$name"
  corpus="$build/corpus/$name"
  seeds="$top/tests/fuzz/corpus/$name"
  log="$build/$name.log"
  mkdir -p "$corpus" "$seeds"
  echo "fuzz: $name for $seconds s ..."
  start=$(date +%s)
  if ( cd "$build" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
         -print_final_stats=1 "$corpus" "$seeds" ) >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz: $name: ${runs:-?} runs in $(( $(date +%s) - start )) s, no failure"
  else
    echo "fuzz: $name FAILED (log: $log):"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
