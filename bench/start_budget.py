"""What a start costs, from exec to the window being mapped: the widget, the widget without its
network helper, and `xclock -update 1`, alternating, on one private Xvfb with openbox; the
widget's weather answered at once by the local HTTPS server.

Each program is started without Python's pre-exec hook (that hook costs the bench's other
scripts about 20 ms before exec, on both sides), so "mapped" is exec to the MapNotify of its
frame within about a millisecond. The program is killed as soon as the map is seen and its
resource usage read from wait4: CPU (user + system, all its threads) and minor page faults up
to the map, plus the few milliseconds until the kill. The network helper is a process of its
own and is not in the widget's figures; the widget copied into a folder without the helper
(every exchange then fails at once, and the window waits for nothing) shows what the helper's
CPU costs the start on a machine with few cores.

Usage: python3 bench/start_budget.py [STARTS]   (default 7 of each; prints a markdown table)
DESKWATCH_BINS=a:b:... compares several builds (each with its own deskwatch-net beside it)
in the same alternating rounds; the helper-less copy is made of the first.
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peers import Cleanups, desktop_answering_weather  # noqa: E402
from run_idle import MapWatch  # noqa: E402


def start(desk, watch, argv, env):
    """(ms exec → mapped, CPU ms, minor faults) of one start."""
    e = dict(os.environ, DISPLAY=desk.display, **(env or {}))
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = watch.first_after(t0, timeout=15)
    finally:
        os.kill(p.pid, signal.SIGKILL)
        _, _, usage = os.wait4(p.pid, 0)
        p.returncode = -9
    return ((mapped - t0) * 1000, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_minflt)


def main():
    starts = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    binaries = [os.path.abspath(b) for b in os.environ.get(
        "DESKWATCH_BINS", os.environ.get(
            "DESKWATCH_BIN", os.path.join(ROOT, "build", "release", "src", "app",
                                          "deskwatch"))).split(":")]
    binary = binaries[0]
    clean = Cleanups()
    tmp = tempfile.mkdtemp(prefix="deskwatch-start-")
    clean.addCleanup(shutil.rmtree, tmp, True)
    try:
        alone = os.path.join(tmp, "alone", "deskwatch")
        os.makedirs(os.path.dirname(alone))
        shutil.copy2(binary, alone)
        desk, _, srv = desktop_answering_weather(clean)
        env = dict(srv.widget_env(), DESKWATCH_SEARCH_HOST=srv.host(),
                   XDG_STATE_HOME=os.path.join(tmp, "state"))
        programs = [("deskwatch" if len(binaries) == 1 else b, [b], env) for b in binaries]
        programs += [("deskwatch without its network helper", [alone], env),
                     ("xclock -update 1", ["xclock", "-update", "1"], None)]
        watch = MapWatch(desk, settle=0.5)
        load0 = os.getloadavg()
        runs = {name: [] for name, *_ in programs}
        for i in range(starts):
            for name, argv, e in (programs if i % 2 == 0 else programs[::-1]):
                time.sleep(0.5)
                runs[name].append(start(desk, watch, argv, e))
        load1 = os.getloadavg()
        peer = statistics.median(m for m, _, _ in runs["xclock -update 1"])
        print("%d starts each, alternating; load average %.1f → %.1f\n" % (starts, load0[0],
                                                                          load1[0]))
        print("| program | exec → mapped, ms | × xclock | CPU to the map, ms | minor faults |")
        print("|---|---:|---:|---:|---:|")
        for name, _, _ in programs:
            ms = statistics.median(m for m, _, _ in runs[name])
            cpu = statistics.median(c for _, c, _ in runs[name])
            faults = statistics.median(f for _, _, f in runs[name])
            print("| %s | %.1f | %.2f | %.1f | %.0f |" % (name, ms, ms / peer, cpu, faults))
    finally:
        clean.run()


if __name__ == "__main__":
    main()
