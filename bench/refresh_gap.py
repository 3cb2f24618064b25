#!/usr/bin/env python3
"""The GUI thread's longest gap between two clock ticks while a weather refresh waits on a
slow server, side by side with a peer build (alternating rounds).

Each program runs alone on a private Xvfb with openbox against the local HTTPS test server.
The first refresh is answered at once; then a click on 天气↓ makes the timer refresh one
minute later, and the server is switched to wait DELAY seconds before each answer. The
seconds label's published text (_DESKWATCH_TEXT, written on every tick) is followed with
`xprop -spy`; the figure is the longest time between two of its changes from 55 s after the
click until the refresh's page and icon have both been answered and two more seconds passed.

    DESKWATCH_BIN=build/release/src/app/deskwatch \\
    DESKWATCH_PEER_BIN=/path/to/other/deskwatch python3 bench/refresh_gap.py [rounds] [delay]

Without DESKWATCH_PEER_BIN only DESKWATCH_BIN is measured. Target: at most 1.1 s with a
5-second delay (a build whose refresh blocks the GUI thread shows the delay twice over).
"""

import os
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import deskwatch_e2e  # noqa: E402
from deskwatch_e2e import TOOL_ENV, Desktop  # noqa: E402
from weather_server import WeatherServer  # noqa: E402

NORMAL_TEMP = "7℃"


class Spy:
    """Follows a window's _DESKWATCH_TEXT; keeps (monotonic time, value) of every change."""

    def __init__(self, desk, window):
        env = dict(os.environ, DISPLAY=desk.display, **TOOL_ENV)
        self.proc = subprocess.Popen(
            ["stdbuf", "-oL", "xprop", "-spy", "-id", str(window), "_DESKWATCH_TEXT"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.changes = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.changes.append((time.monotonic(), line.decode("utf-8", "replace").strip()))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)


def measure(binary, delay):
    os.environ["DESKWATCH_BIN"] = binary
    result = {}

    class Round(unittest.TestCase):
        def runTest(self):
            desk = Desktop.start(self)
            srv = WeatherServer.start(self, desk.tmp, "normal.html")
            w = desk.start_widget(**srv.widget_args())
            self.assertTrue(w.wait_for(lambda: w.text("标签_天气1") == NORMAL_TEMP, 20))
            spy = Spy(desk, w.controls()["标签_time1"])
            self.addCleanup(spy.stop)
            desk.click(*w.centre_of("超级按钮_时钟_减"))
            clicked = time.monotonic()
            self.assertTrue(w.wait_for(lambda: w.state()["weather_period_ms"] == 60000, 5))
            srv.set_mode("slow %g" % delay)
            before = len(srv.gets())
            # Both answers of the timed refresh come `delay` seconds late.
            deadline = clicked + 60 + 2 * delay + 30
            while len(srv.gets()) < before + 2 and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(len(srv.gets()), before + 2, "the timed refresh did not finish")
            time.sleep(2)
            end = time.monotonic()
            ticks = [t for t, _ in spy.changes if clicked + 55 <= t <= end]
            self.assertGreater(len(ticks), 3, spy.changes[-5:])
            result["gap"] = max(b - a for a, b in zip(ticks, ticks[1:]))
            result["refresh"] = end - 2 - (clicked + 60)
            desk.key("Escape")
            w.wait_exit(10)

    outcome = unittest.TextTestRunner(stream=open(os.devnull, "w")).run(Round())
    if not outcome.wasSuccessful():
        for _, trace in outcome.failures + outcome.errors:
            print(trace, file=sys.stderr)
        return None
    return result


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    delay = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    programs = [("deskwatch", os.environ.get("DESKWATCH_BIN") or deskwatch_e2e.binary())]
    if os.environ.get("DESKWATCH_PEER_BIN"):
        programs.append(("peer", os.environ["DESKWATCH_PEER_BIN"]))
    figures = {name: [] for name, _ in programs}
    for r in range(rounds):
        order = programs if r % 2 == 0 else list(reversed(programs))
        for name, binary in order:
            m = measure(binary, delay)
            gap = m["gap"] if m else float("nan")
            figures[name].append(gap)
            print("round %d %-9s longest tick gap %.3f s%s" % (
                r + 1, name, gap, " (refresh took %.1f s)" % m["refresh"] if m else " (failed)"),
                flush=True)
    print("\n| program | longest gap between ticks, s (per round) | worst |")
    print("|---|---|---|")
    for name, gaps in figures.items():
        print("| %s | %s | %.3f |" % (name, ", ".join("%.3f" % g for g in gaps), max(gaps)))
    worst = max(figures["deskwatch"])
    if "peer" in figures:
        print("\nratio deskwatch / peer (worst): %.2f" % (worst / max(figures["peer"])))
    print("target: at most 1.1 s with a %g s delay: %s" % (delay, "met" if worst <= 1.1 else
                                                         "NOT met"))
    return 0 if worst <= 1.1 else 1


if __name__ == "__main__":
    sys.exit(main())
