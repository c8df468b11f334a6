#!/usr/bin/env bash
# Builds everything and runs every test: once in a release build, again in it under a German
# locale (decimal comma, as on the desktops the program is made for), then measures the peak
# memory of refusing the hostile bitmaps and runs each fuzz target for a minute (built with
# clang), and once more under AddressSanitizer and UndefinedBehaviorSanitizer (with leak
# detection).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build locale pdf

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_BENCH=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 ctest --test-dir build --output-on-failure -j "$jobs"
else
    echo "test.sh: no de_DE.UTF-8 locale could be had; the run under a German locale is skipped" >&2
fi

# Refusing a hostile bitmap takes little memory; the fuzz targets find nothing in a minute each.
scripts/peak-memory.sh build
scripts/fuzz.sh 60

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLIX_SANITIZE=ON -DVORLIX_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
