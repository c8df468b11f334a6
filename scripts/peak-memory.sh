#!/usr/bin/env bash
# Measures with /usr/bin/time the peak memory of refusing each hostile file of
# tests/platform/core/HostileBmp.h and HostileImages.h (BMP, PNG, JPEG, TIFF, PGM and PPM files
# of a few dozen bytes that describe pictures of hundreds of megabytes and more), by the
# workbench's loader and by vorlix-cli, and fails when one takes LIMIT_KB or more (default
# 16 MiB): they must be refused from their headers. Then the workbench opens the largest picture
# it admits (an 8-bit BMP of 12000 x 12000 pixels), inverts it, and takes that back ("Schritt
# zurück" reads the file again and replays the Protokoll): the step must not raise the peak above
# what the open and the command took, give or take 5 %. Uses an existing build.
# Usage: scripts/peak-memory.sh [BUILD_DIR] [LIMIT_KB]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh measure

build=${1:-build}
limit_kb=${2:-16384}
probe=$build/tests/platform/core/hostile_image_probe
tool=$build/tools/vorlix-cli/vorlix-cli
stepper=$build/tests/app/step_back_probe
for program in "$probe" "$tool" "$stepper"; do
    [ -x "$program" ] || { echo "peak-memory: no $program; build the tests first" >&2; exit 2; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

measure() { # COMMAND...: prints the peak resident set in kB; the command's output goes to $dir/out
    /usr/bin/time -v -o "$dir/time" "$@" >"$dir/out" 2>&1 && status=0 || status=$?
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$dir/time"
    return "$status"
}

# The probe must load what is sound, or its refusals would prove nothing.
good=../shared/testdata/bmpsuite/g/pal8.bmp
if [ -f "$good" ] && measure "$probe" load "$good" >/dev/null; then
    echo "peak-memory: the probe refused $good: $(cat "$dir/out")" >&2
    exit 1
fi

failed=0
check() { # WHO NAME KB: fails the run when KB reaches the limit
    if [ "$3" -ge "$limit_kb" ]; then
        echo "peak-memory: $1: $2: $3 kB to refuse, limit $limit_kb kB" >&2
        failed=1
    else
        echo "peak-memory: $1: $2: refused in $3 kB ($(cat "$dir/out"))"
    fi
}

while read -r file; do
    name=$(basename "$file")
    # The workbench refuses every one of them.
    if kb=$(measure "$probe" load "$file"); then
        check LoadImage "$name" "$kb"
    else
        echo "peak-memory: LoadImage: $name was not refused: $(cat "$dir/out")" >&2
        failed=1
    fi
    # The tool refuses from the headers what its working image cannot take. A column of at most
    # 223696 rows it does process; in the 256 MiB of address space it gets here that ends in
    # "not enough memory", which is no refusal and is not counted.
    kb=$( (ulimit -v 262144; measure "$tool" "$file" "$dir/out.bmp") ) || true
    if grep -q "not enough memory" "$dir/out"; then
        echo "peak-memory: vorlix-cli: $name is processed, not refused"
    elif grep -q "^vorlix-cli: $file: " "$dir/out"; then
        check vorlix-cli "$name" "$kb"
    else
        echo "peak-memory: vorlix-cli: $name was not refused: $(cat "$dir/out")" >&2
        failed=1
    fi
done < <("$probe" write "$dir")

# A step back on the largest picture admitted: within the memory it was admitted with.
big=$dir/gross.bmp
"$stepper" write "$big" 12000 12000
export XDG_CONFIG_HOME=$dir/config
if ! opened_kb=$(measure "$stepper" open "$big"); then
    echo "peak-memory: the workbench did not open and invert $(basename "$big"): $(cat "$dir/out")" >&2
    exit 1
fi
if ! back_kb=$(measure "$stepper" open "$big" back); then
    echo "peak-memory: the step back on $(basename "$big") failed: $(cat "$dir/out")" >&2
    exit 1
fi
echo "peak-memory: workbench: 12000 x 12000: open and invert $((opened_kb / 1024)) MiB, with a step back $((back_kb / 1024)) MiB"
if [ "$back_kb" -gt $((opened_kb + opened_kb / 20)) ]; then
    echo "peak-memory: workbench: the step back raised the peak from $opened_kb kB to $back_kb kB" >&2
    failed=1
fi
rm -f "$big"
exit "$failed"
