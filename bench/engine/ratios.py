#!/usr/bin/env python3
"""Engine / OpenCV ratios from runs of engine_bench, one run (JSON file) per set of row loops.

    bench/engine/restricted.sh BUILD_DIR OUT_DIR          # runs the processes, then this
    bench/engine/ratios.py OUT_DIR/x86-64-v2.json OUT_DIR/avx2.json OUT_DIR/avx512.json \
                           [--over 1.0] [--all] [--time cpu]

Takes the median of each benchmark (the single run when there are no repetitions) and prints
one line per size, operation and input: for each set, the engine's time divided by OpenCV's
time in the same run (OpenCV restricted to the same instruction sets), and for the larger
sizes how the engine's time grew against the first size, per pixel ("growth": 1.00 is a
cost exactly in proportion to the pixels). A ratio above 1.0 and a growth above 1.10 are
marked with "!". --over X prints only lines with a ratio above X; --all adds the operations
without an OpenCV counterpart (against the memcpy of the plane); --time cpu takes CPU time
instead of wall-clock time.
"""

import argparse
import json
import sys
from collections import defaultdict

ORDER = ["x86-64", "x86-64-v2", "avx2", "avx512"]
GROWTH_LIMIT = 1.10


def load(path, key):
    with open(path, encoding="utf-8") as f:
        run = json.load(f)
    plain, median = {}, {}
    for b in run["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                median[name] = b[key]
        else:
            plain.setdefault(name, b[key])
    plain.update(median)
    return run.get("context", {}), plain


def pixels(size):
    cols, rows = size.split("x")
    return int(cols) * int(rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("json", nargs="+")
    parser.add_argument("--over", type=float, default=None)
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--time", choices=["real", "cpu"], default="real")
    args = parser.parse_args()

    engine = defaultdict(dict)  # (op, input, size) -> set -> time
    base = defaultdict(dict)  # (op, input, size) -> set -> OpenCV's time, or the memcpy's
    against = {}  # (op, input, size) -> "cv" or "memcpy"
    copies = defaultdict(dict)  # (input, size) -> set -> the memcpy's time
    sets = []
    for path in args.json:
        context, times = load(path, args.time + "_time")
        opencv, limit = {}, {}
        found = set()
        for name, t in times.items():
            parts = name.split("/")
            if parts[0] == "Engine" and len(parts) == 5:
                engine[(parts[1], parts[2], parts[4])][parts[3]] = t
                found.add(parts[3])
            elif parts[0] == "OpenCV" and len(parts) == 4:
                opencv[(parts[1], parts[2], parts[3])] = t
            elif parts[0] == "Limit" and len(parts) == 4:
                limit[(parts[2], parts[3])] = t
        row_loops = context.get("row-loops") or context.get("kernels") or (sorted(found)[0] if found else path)
        sets.append(row_loops)
        for key, t in limit.items():
            copies[key][row_loops] = t
        for key in engine:
            if row_loops not in engine[key]:
                continue
            if key in opencv:
                base[key][row_loops] = opencv[key]
                against[key] = "cv"
            elif args.all and (key[1], key[2]) in limit:
                base[key][row_loops] = limit[(key[1], key[2])]
                against.setdefault(key, "memcpy")
        load_avg = context.get("load_avg")
        loads = ", ".join(f"{x:.2f}" for x in load_avg) if load_avg else "?"
        print(f"{row_loops:10} load average at start {loads}; OpenCV: {context.get('opencv_cpu', '?')}")

    sets.sort(key=lambda s: ORDER.index(s) if s in ORDER else len(ORDER))
    sizes = sorted({k[2] for k in engine}, key=pixels)
    first = sizes[0] if sizes else None
    width = max(9, *(len(s) + 1 for s in sets)) if sets else 9
    header = f"{'operation':24} {'input':7} {'size':9}  " + "".join(f"{s:>{width}}" for s in sets)
    header += "   growth: " + "".join(f"{s:>{width}}" for s in sets)
    print()
    print("engine / OpenCV (medians; '!' marks a ratio above 1.0 or a growth above "
          f"{GROWTH_LIMIT:.2f} per pixel against {first})")
    print(header)
    for key in sorted(engine, key=lambda k: (pixels(k[2]), k[0], k[1])):
        op, inp, size = key
        if key not in against:
            continue
        ratios = {s: engine[key][s] / base[key][s] for s in sets if s in engine[key] and s in base[key]}
        if args.over is not None and not any(r > args.over for r in ratios.values()):
            continue
        cells = "".join(
            (f"{ratios[s]:.2f}" + ("!" if ratios[s] > 1.0 else " ")).rjust(width) if s in ratios else "-".rjust(width)
            for s in sets)
        growth = ""
        small = (op, inp, first)
        if size != first and small in engine:
            scale = pixels(size) / pixels(first)
            for s in sets:
                if s in engine[key] and s in engine[small]:
                    g = engine[key][s] / engine[small][s] / scale
                    growth += (f"{g:.2f}" + ("!" if g > GROWTH_LIMIT else " ")).rjust(width)
                else:
                    growth += "-".rjust(width)
        note = "" if against[key] == "cv" else "  (x memcpy)"
        print(f"{op:24} {inp:7} {size:9}  {cells}" + (f"           {growth}" if growth else "") + note)
    if copies:
        # The plane's memcpy: what the memory alone costs, and how that grows with the size.
        print()
        print(f"{'memcpy of the plane, us':24} {'input':7} {'size':9}  " + "".join(f"{s:>{width}}" for s in sets)
              + "   growth: " + "".join(f"{s:>{width}}" for s in sets))
        for (inp, size) in sorted(copies, key=lambda k: (pixels(k[1]), k[0])):
            times = copies[(inp, size)]
            cells = "".join((f"{times[s]:.0f}" if s in times else "-").rjust(width) for s in sets)
            growth = ""
            small = copies.get((inp, first), {})
            if size != first:
                scale = pixels(size) / pixels(first)
                growth = "".join((f"{times[s] / small[s] / scale:.2f}" if s in times and s in small else "-").rjust(width)
                                 for s in sets)
            print(f"{'':24} {inp:7} {size:9}  {cells}" + (f"           {growth}" if growth else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
