#!/usr/bin/env bash
# Builds everything with clang, the libFuzzer targets included (build-fuzz/), runs the tests
# there, then runs each fuzz target for SECONDS (default 60) on its seeds: the BMP targets on the
# committed corpus in fuzz/corpus/ with the public BMP suite where it lies beside the checkout,
# the reader of each other kind on small files of its kind that the tests' own fixtures make
# (picture_seeds), and fuzz_load_image on all of them. New inputs go to build-fuzz/corpus/, never
# into the checkout; a crash leaves its input in build-fuzz/artifacts/ and fails the script.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz

seconds=${1:-60}
targets=(fuzz_bmp_decode fuzz_load_image fuzz_png_read fuzz_jpeg_read fuzz_tiff_read fuzz_pnm_read)

# The clang build as the README gives it, every target of it (engine, tool, tests, fuzz targets),
# with its tests run: code that only clang refuses, or computes otherwise, fails here. Tests are
# on by default; saying so keeps an older build folder from holding them off.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORLIX_FUZZ=ON -DVORLIX_WITH_GUI=OFF \
    -DVORLIX_BUILD_BENCH=OFF -DVORLIX_BUILD_TESTS=ON >/dev/null
cmake --build build-fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)" >build-fuzz/ctest.log 2>&1 ||
    { tail -n 40 build-fuzz/ctest.log >&2; echo "fuzz: the clang build's tests failed" >&2; exit 1; }

bmp_seeds=(fuzz/corpus)
for folder in ../shared/testdata/bmpsuite/{g,q,b}; do
    [ -d "$folder" ] && bmp_seeds+=("$folder")
done
rm -rf build-fuzz/seeds
build-fuzz/tests/platform/core/picture_seeds build-fuzz/seeds
seeds_for() { # TARGET: its seed folders, one a line
    case "$1" in
        fuzz_bmp_decode) printf '%s\n' "${bmp_seeds[@]}" ;;
        fuzz_load_image) printf '%s\n' "${bmp_seeds[@]}" build-fuzz/seeds/{png,jpeg,tiff,pnm} ;;
        fuzz_*_read) kind=${1#fuzz_}; echo "build-fuzz/seeds/${kind%_read}" ;;
    esac
}

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
    work=build-fuzz/corpus/$target
    log=build-fuzz/$target.log
    rm -rf "$work"
    mkdir -p "$work"
    mapfile -t seeds < <(seeds_for "$target")
    if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
            "$work" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzz: $target failed; its input is in build-fuzz/artifacts/ (log: $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, no crash, leak, hang or undefined behaviour"
done
