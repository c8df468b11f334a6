#!/usr/bin/env bash
# The engine against OpenCV restricted to the same instruction sets: one engine_bench process per
# set of row loops, OpenCV limited through OPENCV_CPU_DISABLE (read when it starts), each run's
# medians in its own JSON file, then one table of engine / OpenCV by bench/engine/ratios.py.
#
#   bench/engine/restricted.sh BUILD_DIR OUT_DIR [SETS] [-- ENGINE_BENCH_ARGUMENTS...]
#
# SETS is a comma-separated list of x86-64-v2, avx2, avx512 and x86-64 (default: the first
# three). Without further arguments every benchmark runs 21 times, interleaved at random, 0.02 s
# of timed calls each (short repetitions: on a shared machine more of them escape the others'
# work); the load average is printed before and after each process.
set -euo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,11p' "$0" >&2
    exit 2
fi
build=$1
out=$2
shift 2
sets=x86-64-v2,avx2,avx512
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    sets=$1
    shift
fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
arguments=("$@")
if [ ${#arguments[@]} -eq 0 ]; then
    arguments=(--benchmark_repetitions=21 --benchmark_enable_random_interleaving=true
               --benchmark_min_time=0.02 --benchmark_report_aggregates_only=true)
fi

# Everything OpenCV 4.6 dispatches to above each set (the Xeon Phi's AVX-512 left out: OpenCV
# warns about each feature the processor lacks). Its baseline (SSE, SSE2, SSE3) cannot be turned
# off, so the x86-64 column compares with OpenCV's SSE4.1 and SSE4.2 paths switched off.
avx512="AVX512F,AVX512-COMMON,AVX512-SKX,AVX512-CNL,AVX512-CLX,AVX512-ICL,AVX512BW,AVX512CD"
avx512+=",AVX512DQ,AVX512IFMA,AVX512VBMI,AVX512VBMI2,AVX512VL,AVX512VNNI,AVX512BITALG"
avx512+=",AVX512VPOPCNTDQ"
disabled() {
    case "$1" in
        avx512) echo "" ;;
        avx2) echo "$avx512" ;;
        x86-64-v2) echo "AVX,AVX2,FMA3,FP16,$avx512" ;;
        x86-64) echo "SSE4.1,SSE4.2,POPCNT,AVX,AVX2,FMA3,FP16,$avx512" ;;
        *) echo "restricted.sh: unknown set '$1'" >&2; exit 2 ;;
    esac
}

mkdir -p "$out"
files=()
IFS=, read -r -a list <<<"$sets"
for set in "${list[@]}"; do
    mask=$(disabled "$set")
    echo "== $set: load average $(cut -d' ' -f1-3 /proc/loadavg) before" >&2
    OPENCV_CPU_DISABLE="$mask" "$build/bench/engine/engine_bench" --row-loops="$set" \
        --benchmark_out="$out/$set.json" --benchmark_out_format=json "${arguments[@]}" >"$out/$set.txt"
    echo "== $set: load average $(cut -d' ' -f1-3 /proc/loadavg) after" >&2
    files+=("$out/$set.json")
done
python3 "$(dirname "$0")/ratios.py" "${files[@]}"
