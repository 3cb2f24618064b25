#!/usr/bin/env python3
"""The text and picture benchmarks of the Linux build and of the Windows build (under Wine)
in one run, rounds alternating which goes first; prints each benchmark's median time on
both, the ratio Wine/Linux, and whether the 2 MB page is decoded and cut in <= 20 ms on both.

Usage: python3 bench/windows_vs_linux.py [rounds]   (default 3)
       builds: build/release and build/windows (scripts/build release, scripts/build windows)

The Windows programs run through scripts/wine-run in a throw-away prefix of their own
(build/windows/wine-prefix-bench), started once before the first round and removed at the
end, so Wine's start-up is not in the figures but its overhead at run time is.
"""

import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINUX = os.path.join(ROOT, "build", "release")
WINDOWS = os.path.join(ROOT, "build", "windows")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
PREFIX = os.path.join(WINDOWS, "wine-prefix-bench")
PROGRAMS = ["text/bench_text", "picture/bench_picture"]
PAGE = "DecodeFlattenCut/2048"  # the 2 MB page decoded and cut
PAGE_LIMIT_MS = 20.0
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(command):
    out = subprocess.run(command + ["--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    data = json.loads(out)
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue  # the complexity fits
        times[b["name"]] = b["real_time"] * UNIT_MS[b.get("time_unit", "ns")]
    return data["context"], times


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    systems = {
        "Linux": lambda p: [os.path.join(LINUX, "bench", p)],
        "Wine": lambda p: [WINE_RUN, PREFIX, os.path.join(WINDOWS, "bench", p + ".exe")],
    }
    for program in PROGRAMS:
        for name, command in systems.items():
            path = command(program)[-1]
            if not os.path.isfile(path):
                sys.exit("missing %s (%s build)" % (path, name))
    samples = {name: {} for name in systems}
    context = None
    try:
        subprocess.run([WINE_RUN, PREFIX, "cmd", "/c", "exit"], check=True)  # make it warm
        for r in range(rounds):
            order = list(systems) if r % 2 == 0 else list(reversed(systems))
            for program in PROGRAMS:
                for name in order:
                    ctx, times = run(systems[name](program))
                    if name == "Linux":
                        context = ctx
                    for bench, ms in times.items():
                        samples[name].setdefault(bench, []).append(ms)
            print("round %d of %d done" % (r + 1, rounds), file=sys.stderr)
    finally:
        subprocess.run([WINE_RUN, PREFIX, "--done"])

    print("%d rounds, alternating; %s, %d CPUs at %.0f MHz; medians in ms" % (
        rounds, context.get("date", ""), context.get("num_cpus", 0), context.get("mhz_per_cpu", 0)))
    print()
    print("| benchmark | Linux ms | Wine ms | Wine/Linux |")
    print("|---|---:|---:|---:|")
    ratios = []
    for bench in samples["Linux"]:
        linux = statistics.median(samples["Linux"][bench])
        wine = statistics.median(samples["Wine"].get(bench, [float("nan")]))
        ratio = wine / linux if linux > 0 else float("nan")
        ratios.append(ratio)
        print("| %s | %.3f | %.3f | %.2f |" % (bench, linux, wine, ratio))
    print()
    print("geometric mean of the ratios: %.2f" % statistics.geometric_mean(
        [r for r in ratios if r == r and r > 0]))
    ok = True
    for name in systems:
        ms = statistics.median(samples[name][PAGE])
        verdict = "holds" if ms <= PAGE_LIMIT_MS else "FAILS"
        ok = ok and ms <= PAGE_LIMIT_MS
        print("%s: the 2 MB page decoded and cut in %.2f ms (<= %.0f ms %s)" % (
            name, ms, PAGE_LIMIT_MS, verdict))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
