#!/usr/bin/env bash
# Builds every fuzz target with clang into build-fuzz and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default). Any crash, leak or sanitizer report fails the run.
# The corpus of each target grows in fuzz/corpus-<target>/, which git ignores.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build=build-fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DQUILLORY_FUZZ=ON -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=OFF >/dev/null
targets=$(cat "$build/fuzz/targets.txt")
if [ -z "$targets" ]; then
  echo "fuzz: no targets to build"
  exit 0
fi
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets

for name in $targets; do
  # Absolute paths: a target may change its working directory (the loader does).
  corpus="$PWD/fuzz/corpus-${name#fuzz_}"
  mkdir -p "$corpus"
  mkdir -p "$PWD/fuzz/corpus-crashes"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$PWD/fuzz/corpus-crashes/$name-")
  if [ -f "fuzz/$name.dict" ]; then options+=(-dict="$PWD/fuzz/$name.dict"); fi
  echo "fuzz: $name for ${seconds}s"
  # The fuzzer's running commentary goes to a log; only a failure shows it.
  log="$build/fuzz/$name.log"
  if ! "$build/fuzz/$name" "${options[@]}" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $name FAILED (artifacts in fuzz/corpus-crashes/)"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" || true
done
echo "fuzz: no crash"
