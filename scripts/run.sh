#!/usr/bin/env bash
# Builds the workbench and starts it: scripts/run.sh [FILE]
# With no file named it opens a sample, so there is something to try the commands on. A file
# named relative to the folder the command was started in is found from there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" build run

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_BUILD_BENCH=OFF
cmake --build "$root/build" -j "$(nproc)" --target vorlix

[ $# -gt 0 ] || set -- "$root/samples/formen.bmp"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the workbench inside a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a "$root/build/app/vorlix" "$@"
fi
exec "$root/build/app/vorlix" "$@"
