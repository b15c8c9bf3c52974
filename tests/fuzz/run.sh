#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time:
#   tests/fuzz/run.sh [SECONDS [TARGET...]]
# SECONDS per target (default 60); TARGETs among pcx, key_script, options
# (default all). A crash, hang or leak stops the run with a non-zero status
# and leaves the input in build-fuzz/artifacts/TARGET/; copy it into
# tests/TARGET_regress/ to keep it as a case the suite replays.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(pcx key_script options)
dir=build-fuzz
# Coverage as libFuzzer's edges and counters, without comparison tracing
# (the dictionaries give the values it would find; the loader's pixel loops
# run twice as fast without it), and none in the machine beneath.
flags="-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp"
flags+=" -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage_ignore.txt"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWXL_FUZZ=ON -DWXL_SANITIZE=ON -DWXL_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" >/dev/null
build=()
for t in "${targets[@]}"; do build+=("fuzz_$t"); done
# A 320x200 picture from the tools' PCX writer seeds the loader's fuzzer.
build+=(make_bhole)
cmake --build "$dir" --target "${build[@]}" --parallel "${WXL_JOBS:-6}" >&2

for t in "${targets[@]}"; do
  # The seeds and kept cases stay as committed; what a run learns goes to a
  # corpus of its own.
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t" "$dir/seeds/$t"
  seeds=("$dir/seeds/$t")
  [ -d "tests/fuzz/corpus_$t" ] && seeds+=("tests/fuzz/corpus_$t")
  [ -d "tests/${t}_regress" ] && seeds+=("tests/${t}_regress")
  extra=()
  [ -f "tests/fuzz/$t.dict" ] && extra+=(-dict="tests/fuzz/$t.dict")
  case $t in
    pcx)
      seeds+=(tests/fuzz/corpus)
      "$dir/tools/make_bhole" "$dir/seeds/pcx/bhole_320x200.pcx"
      # Room for a 320x200 picture: 128 + 2 x 64000 + 769 bytes at most.
      extra+=(-max_len=129000) ;;
    *) extra+=(-max_len=4096) ;;
  esac
  echo "== fuzz $t: $seconds s"
  "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/$t/" "${extra[@]}" \
    "$dir/corpus/$t" "${seeds[@]}" 2>"$dir/fuzz_$t.log" || {
    status=$?
    tail -n 40 "$dir/fuzz_$t.log" >&2
    echo "fuzz $t: failed (status $status); input in $dir/artifacts/$t/, log $dir/fuzz_$t.log" >&2
    exit "$status"
  }
  grep -E '(DONE|stat::(number_of_executed_units|average_exec_per_sec|new_units_added))' \
    "$dir/fuzz_$t.log" | sed "s/^/fuzz $t: /"
done
