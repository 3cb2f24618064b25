#!/usr/bin/env python3
"""The Windows widget beside a plain Win32 clock, both under Wine on one private Xvfb with
openbox, in one run of alternating rounds (which program goes first swaps each round).

Per round and program:
  mapped ms        exec of `wine PROGRAM.exe` to its frame's MapNotify on the root (median of
                   the round's starts), Wine's server and desktop already running; the
                   loading of the program and of Wine's DLLs is in both
  CPU ms/min all   every thread of the program's process (/proc/PID/task/*/schedstat) over
                   `seconds`, the window shown; for deskwatch this includes the animation's
                   thread
  main             the main thread alone (Windows' first thread is the process's first
                   thread under Wine): for deskwatch the widget without its animation
  minimised        every thread over `seconds` after WM_SYSCOMMAND/SC_MINIMIZE (deskwatch
                   pauses its animation and holds its clock then)
  WS KiB           the working set read from the Windows side (GetProcessMemoryInfo of the
                   program's window's process, by bench/win32/win32_probe.exe), shown window
  private KiB      Private_Clean + Private_Dirty of /proc/PID/smaps_rollup, same moment

Usage: python3 bench/wine_peers.py [seconds [rounds [starts]]]   (defaults 30 2 3)
       needs build/windows (scripts/build windows); DESKWATCH_EXE overrides the widget.
The prefix is a throw-away one of its own (build/windows/wine-prefix-bench-peers), made
before the first round and removed at the end. The widget's weather goes to a closed local
port, so nothing leaves the machine.
"""

import os
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDOWS = os.path.join(ROOT, "build", "windows")
PREFIX = os.path.join(WINDOWS, "wine-prefix-bench-peers")
os.environ["DESKWATCH_WINE_E2E_PREFIX"] = PREFIX
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "win32"))
from win32_e2e import WineDesktop  # noqa: E402
from peers import cpu_ms, private_kb  # noqa: E402  (bench/ is the script's own folder)
from run_idle import Cleanups  # noqa: E402

PROGRAMS = {
    # name: (exe, window class)
    "deskwatch": (os.environ.get("DESKWATCH_EXE",
                                 os.path.join(WINDOWS, "src", "app", "deskwatch.exe")), "deskwatch"),
    "win32_clock": (os.path.join(WINDOWS, "bench", "win32", "win32_clock.exe"), "win32_clock"),
}
PROBE = os.path.join(WINDOWS, "bench", "win32", "win32_probe.exe")
ENV = {"DESKWATCH_SEARCH_HOST": "127.0.0.1:9"}


class MapWatch:
    """When each top-level window larger than 1x1 is mapped (Wine maps no others for these
    programs, but its 1x1 helper windows must not count), from the root's events."""

    def __init__(self, desk):
        self.desk = desk
        self.proc = desk._spawn(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.maps = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.3)

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("MapNotify"):
                with self.lock:
                    self.maps.append([time.monotonic(), None])
            elif self.maps and self.maps[-1][1] is None and " window 0x" in line:
                with self.lock:
                    self.maps[-1][1] = line.split(" window ")[1].split(",")[0]

    def _size(self, window):
        out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True,
                             env=dict(os.environ, DISPLAY=self.desk.display)).stdout
        dims = [int(l.split(":")[1]) for l in out.splitlines()
                if l.strip().startswith(("Width:", "Height:"))]
        return dims if len(dims) == 2 else [0, 0]

    def first_after(self, t, timeout=60):
        deadline = time.monotonic() + timeout
        seen = 0
        while time.monotonic() < deadline:
            with self.lock:
                maps = [m for m in self.maps if m[0] >= t and m[1]]
            for at, window in maps[seen:]:
                if min(self._size(window)) > 1:
                    return at
            seen = len(maps)
            time.sleep(0.005)
        raise RuntimeError("no window was mapped")


def probe(desk, *argv):
    proc = desk.wine(PROBE, *argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out, _ = proc.communicate(timeout=120)
    return out.decode().strip()


def start(desk, watch, name):
    exe, _ = PROGRAMS[name]
    t0 = time.monotonic()
    proc = desk.wine(exe, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return proc, (watch.first_after(t0) - t0) * 1000


def end(proc):
    proc.kill()
    proc.wait(30)
    time.sleep(0.5)  # its windows go with its X connection


def measure(procs, seconds, main_only=False):
    before = {n: cpu_ms(p.pid, main_only) for n, p in procs.items()}
    time.sleep(seconds)
    return {n: (cpu_ms(p.pid, main_only) - before[n]) * 60.0 / seconds
            for n, p in procs.items()}


def one_round(desk, watch, order, seconds, starts):
    row = {n: {} for n in order}
    times = {n: [] for n in order}
    for _ in range(starts):
        for n in order:
            proc, ms = start(desk, watch, n)
            times[n].append(ms)
            time.sleep(1)
            end(proc)
    procs = {}
    for n in order:
        procs[n], _ = start(desk, watch, n)
    time.sleep(3)  # past start-up work
    before = {n: (cpu_ms(p.pid), cpu_ms(p.pid, True)) for n, p in procs.items()}
    time.sleep(seconds)
    for n, p in procs.items():
        row[n]["all"] = (cpu_ms(p.pid) - before[n][0]) * 60.0 / seconds
        row[n]["main"] = (cpu_ms(p.pid, True) - before[n][1]) * 60.0 / seconds
        ws, peak = probe(desk, "memory", PROGRAMS[n][1]).split()
        row[n]["ws"], row[n]["peak"] = int(ws), int(peak)
        row[n]["private"] = private_kb(p.pid)
        row[n]["threads"] = len(os.listdir("/proc/%d/task" % p.pid))
    for n in order:
        probe(desk, "minimize", PROGRAMS[n][1])
    time.sleep(2)
    for n, v in measure(procs, seconds).items():
        row[n]["minimised"] = v
    for n, p in procs.items():
        row[n]["mapped"] = statistics.median(times[n])
        row[n]["starts"] = times[n]
        end(p)
    return row


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 30.0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for exe in [p[0] for p in PROGRAMS.values()] + [PROBE]:
        if not os.path.isfile(exe):
            sys.exit("missing %s (scripts/build windows)" % exe)
    clean = Cleanups()
    subprocess.run(["rm", "-rf", PREFIX, PREFIX + ".lock"])
    clean.addCleanup(lambda: subprocess.run(["rm", "-rf", PREFIX, PREFIX + ".lock"]))
    try:
        desk = WineDesktop.start(clean)
        watch = MapWatch(desk)
        # Wine's server and desktop process stay up between the starts (a console program
        # waiting for input holds them), so every start is timed against a warm Wine, as a
        # start on a running Windows would be.
        subprocess.run(["wineserver", "-p"], env=dict(os.environ, **desk.wine_env), check=True)
        desk.wine("cmd", stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                  stderr=subprocess.DEVNULL)
        probe(desk, "memory", "none")
        names = list(PROGRAMS)
        rows = []
        for r in range(rounds):
            order = names if r % 2 == 0 else names[::-1]
            rows.append(one_round(desk, watch, order, seconds, starts))
            print("round %d done (%s first)" % (r + 1, order[0]), file=sys.stderr)
    finally:
        clean.run()

    print("Wine %s, Xvfb 1280x1024x24 + openbox; %.0f s per phase, %d rounds, %d starts each"
          % (subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip(),
             seconds, rounds, starts))
    print()
    print("| round | program | mapped ms | CPU ms/min all | main | minimised | WS KiB | peak WS KiB "
          "| private KiB | threads |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for r, row in enumerate(rows, 1):
        for n in names:
            v = row[n]
            print("| %d | %s | %.0f | %.1f | %.1f | %.1f | %d | %d | %d | %d |" % (
                r, n, v["mapped"], v["all"], v["main"], v["minimised"], v["ws"], v["peak"],
                v["private"], v["threads"]))
    print()
    print("| round | mapped | CPU all | widget main / peer all | minimised | WS | private |")
    print("|---|---:|---:|---:|---:|---:|---:|")

    def ratio(a, b):
        return "%.2f" % (a / b) if b else "—"

    for r, row in enumerate(rows, 1):
        w, p = row["deskwatch"], row["win32_clock"]
        print("| %d | %s | %s | %s | %s | %s | %s |" % (
            r, ratio(w["mapped"], p["mapped"]), ratio(w["all"], p["all"]),
            ratio(w["main"], p["all"]), ratio(w["minimised"], p["minimised"]),
            ratio(w["ws"], p["ws"]), ratio(w["private"], p["private"])))
    print()
    for n in names:
        print("starts (ms) %s: %s" % (n, "; ".join(
            ", ".join("%.0f" % t for t in row[n]["starts"]) for row in rows)))


if __name__ == "__main__":
    main()
