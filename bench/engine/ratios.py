#!/usr/bin/env python3
"""Engine / OpenCV ratios from one run of engine_bench.

    engine_bench --benchmark_repetitions=33 --benchmark_enable_random_interleaving=true \
                 --benchmark_out=run.json --benchmark_out_format=json
    bench/engine/ratios.py run.json [--over 1.0]

Takes the median of each benchmark (the single run when there are no repetitions) and prints
one line per operation, input and size: OpenCV's time, then for each choice of kernels the
engine's time divided by OpenCV's (or by the memcpy of the plane where OpenCV has no row).
--over X prints only lines with a ratio above X; --all adds the operations without an OpenCV
counterpart (against the memcpy); --time cpu takes CPU time instead of wall-clock time.
"""

import argparse
import json
import sys
from collections import defaultdict

KERNELS = ["avx512", "avx2", "x86-64"]


def medians(path, key):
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("json")
    parser.add_argument("--over", type=float, default=None)
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--time", choices=["real", "cpu"], default="real")
    args = parser.parse_args()
    context, times = medians(args.json, args.time + "_time")

    engine = defaultdict(dict)  # (op, input, rows) -> kernels -> time
    opencv, limit = {}, {}
    for name, t in times.items():
        parts = name.split("/")
        if parts[0] == "Engine" and len(parts) == 5:
            engine[(parts[1], parts[2], int(parts[4]))][parts[3]] = t
        elif parts[0] == "OpenCV" and len(parts) == 4:
            opencv[(parts[1], parts[2], int(parts[3]))] = t
        elif parts[0] == "Limit" and len(parts) == 4:
            limit[(parts[2], int(parts[3]))] = t

    load = context.get("load_avg")
    if load:
        print("load average at start: " + ", ".join(f"{x:.2f}" for x in load))
    present = [k for k in KERNELS if any(k in v for v in engine.values())]
    print(f"{'operation':24} {'input':7} {'rows':>5} {'base us':>9}  " + "  ".join(f"{k:>7}" for k in present))
    for key in sorted(engine, key=lambda k: (k[2], k[0], k[1])):
        op, inp, rows = key
        base = opencv.get(key)
        label = "cv"
        if base is None and args.all:
            base = limit.get((inp, rows))
            label = "memcpy"
        if base is None:
            continue
        ratios = {k: engine[key][k] / base for k in present if k in engine[key]}
        if args.over is not None and not any(r > args.over for r in ratios.values()):
            continue
        cells = "  ".join(f"{ratios[k]:7.2f}" if k in ratios else f"{'-':>7}" for k in present)
        print(f"{op:24} {inp:7} {rows:5} {base:9.1f}  {cells}" + ("" if label == "cv" else "  (x memcpy)"))
    for (inp, rows), t in sorted(limit.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        print(f"{'memcpy of the plane':24} {inp:7} {rows:5} {t:9.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
