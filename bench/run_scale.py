"""The widget at scale 1 and at scale 2 side by side: both run at the same time, each on its
own private Xvfb with openbox (one widget per display), so the machine's load falls on both
alike; CPU milliseconds per minute (all threads, the GUI thread alone) over the same window,
and resident memory, current and peak. Usage: python3 bench/run_scale.py [seconds, default 60]
with DESKWATCH_BIN naming a release binary."""

import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from deskwatch_e2e import Desktop  # noqa: E402
from run_idle import Cleanups, cpu_ns  # noqa: E402


def memory_kib(pid):
    found = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("VmRSS", "VmHWM"):
                found[key] = int(line.split()[1])
    return found.get("VmRSS", 0), found.get("VmHWM", 0)


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    clean = Cleanups()
    try:
        widgets = {}
        for scale in ("1", "2"):
            desk = Desktop.start(clean)
            widgets[scale] = desk.start_widget(env={"DESKWATCH_SCALE": scale})
        time.sleep(2)  # past start-up work
        before = {s: (cpu_ns(w.proc.pid), cpu_ns(w.proc.pid, True)) for s, w in widgets.items()}
        time.sleep(seconds)
        per_minute = 60.0 / seconds
        print("measured over %.0f s, both scales at once (Xvfb 1280x1024x24 + openbox each)"
              % seconds)
        print("%-6s %10s %16s %16s %10s %12s" % ("scale", "window", "CPU ms/min all",
                                                 "CPU ms/min GUI", "RSS KiB", "peak RSS KiB"))
        rows = {}
        for s, w in widgets.items():
            total = (cpu_ns(w.proc.pid) - before[s][0]) / 1e6 * per_minute
            gui = (cpu_ns(w.proc.pid, True) - before[s][1]) / 1e6 * per_minute
            rss, peak = memory_kib(w.proc.pid)
            _, _, width, height = w.geometry()
            rows[s] = (total, gui, rss, peak)
            print("%-6s %10s %16.1f %16.1f %10d %12d" % (s, "%dx%d" % (width, height), total,
                                                        gui, rss, peak))
        one, two = rows["1"], rows["2"]
        print("scale 2 / scale 1: CPU all %.2f, GUI %.2f, RSS %.2f, peak RSS %.2f"
              % (two[0] / one[0], two[1] / one[1] if one[1] else float("inf"),
                 two[2] / one[2], two[3] / one[3]))
    finally:
        clean.run()


if __name__ == "__main__":
    main()
