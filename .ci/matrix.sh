#!/usr/bin/env bash
# Inside a CI root, after make test: the reader, its tests and benchmarks built Debug
# and Release by g++ and by clang, warnings as errors, each running its unit and
# end-to-end tests. clang comes with the fuzz targets' packages.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

make --no-print-directory deps-fuzz
for compiler in g++ clang++; do
    for type in Debug Release; do
        build="build-ci-$compiler-$type"
        echo "matrix: $compiler $type"
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$compiler" \
            -DQUILLORY_TESTS=ON -DQUILLORY_BENCH=ON -DQUILLORY_WERROR=ON >/dev/null
        cmake --build "$build" -j "$jobs" > "$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
        (cd "$build" && ctest --output-on-failure -L 'unit|e2e' -j "$jobs") \
            | grep -E 'tests passed|Total Test time|\*\*\*|FAIL'
    done
done
