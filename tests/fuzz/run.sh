#!/usr/bin/env bash
# Builds the PCX loader's fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time, 60 seconds
# unless given: tests/fuzz/run.sh [seconds]. A crash, hang or leak stops it
# with a non-zero status and leaves the input in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWXL_FUZZ=ON -DWXL_SANITIZE=ON -DWXL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$dir" --target fuzz_pcx --parallel "${WXL_JOBS:-6}" >&2
# The seeds stay as committed; what the run learns goes to a corpus of its own.
mkdir -p "$dir/corpus" "$dir/artifacts"
"$dir/tests/fuzz/fuzz_pcx" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
  "$dir/corpus" tests/fuzz/corpus
