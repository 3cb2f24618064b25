"""The widget animating beside gifview playing the same astronaut scaled to 78 x 78, in
alternating rounds on one private Xvfb with openbox; the widget's weather is answered at once
by the local HTTPS test server with the normal page.

Each round runs every program alone on the display in turn (the order turns each round): it
starts, shows, runs WARMUP seconds, then for SECONDS its CPU (all threads, from
/proc/PID/task/*/schedstat), the X server's CPU and the wake-ups of all its threads (context
switches, voluntary + involuntary) are counted; the widget's threads are also given one by
one. Several widget builds can be compared in the same rounds (DESKWATCH_BINS, colon
separated; default: the release build). With DESKWATCH_COMPOSITOR=1 a compositor (xcompmgr
-n) runs on the display throughout, and its CPU is counted beside the X server's.

Usage: [DESKWATCH_BINS=a:b] python3 bench/animation_vs_gifview.py [ROUNDS [SECONDS [WARMUP]]]
gifsicle (Debian package gifsicle, which brings gifview) makes the 78 x 78 GIF at run time.
"""

import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "faults"))
# bench/ is the script's own folder
from peers import Cleanups, cpu_ms, desktop_answering_weather, find_window  # noqa: E402


def threads(pid):
    """{tid: (name, cpu ns, context switches)} of every thread of pid."""
    out = {}
    for t in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, t)
        try:
            with open(base + "comm") as f:
                name = f.read().strip()
            with open(base + "schedstat") as f:
                ns = int(f.read().split()[0])
            switches = 0
            with open(base + "status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            out[int(t)] = (name, ns, switches)
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that just ended
    return out


def measure(pid, xserver, seconds, compositor=None):
    t0, x0 = threads(pid), cpu_ms(xserver)
    c0 = cpu_ms(compositor) if compositor else 0
    time.sleep(seconds)
    t1, x1 = threads(pid), cpu_ms(xserver)
    c1 = cpu_ms(compositor) if compositor else 0
    scale = 60.0 / seconds
    per = []
    for tid, (name, ns, sw) in sorted(t1.items()):
        ns0, sw0 = (t0[tid][1], t0[tid][2]) if tid in t0 else (0, 0)
        label = "main" if tid == pid else name
        per.append((label, (ns - ns0) / 1e6 * scale, (sw - sw0) / seconds))
    return {"cpu": sum(p[1] for p in per), "x": (x1 - x0) * scale,
            "wakeups": sum(p[2] for p in per), "threads": per, "compositor": (c1 - c0) * scale}


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 40.0
    warmup = float(sys.argv[3]) if len(sys.argv) > 3 else 3.0
    bins = os.environ.get("DESKWATCH_BINS",
                          os.path.join(ROOT, "build", "release", "src", "app", "deskwatch"))
    bins = [os.path.abspath(b) for b in bins.split(":") if b]
    clean = Cleanups()
    try:
        desk, xserver, srv = desktop_answering_weather(clean)
        gif = os.path.join(tempfile.mkdtemp(dir=desk.tmp), "astronaut-78.gif")
        subprocess.run(["gifsicle", "--resize", "78x78", "-o", gif,
                        os.path.join(ROOT, "assets", "astronaut.gif")], check=True)
        state = os.path.join(desk.tmp, "state")
        env = dict(srv.widget_env(), DESKWATCH_SEARCH_HOST=srv.host(), XDG_STATE_HOME=state)
        programs = [("deskwatch %d (%s)" % (i + 1, os.path.relpath(b, ROOT)), [b], "deskwatch",
                     env) for i, b in enumerate(bins)]
        programs.append(("gifview -a (78x78)", ["gifview", "-a", gif], "gifview", {}))

        compositor = None
        if os.environ.get("DESKWATCH_COMPOSITOR") == "1":
            compositor = desk._spawn(["xcompmgr", "-n"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL).pid
        x_idle = cpu_ms(xserver)
        time.sleep(5)
        x_idle = (cpu_ms(xserver) - x_idle) * 12
        results = {name: [] for name, *_ in programs}
        for r in range(rounds):
            order = programs[r % len(programs):] + programs[:r % len(programs)]
            for name, argv, cls, e in order:
                p = desk._spawn(argv, env=e, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
                find_window(desk, cls, timeout=15)
                time.sleep(warmup)
                m = measure(p.pid, xserver, seconds, compositor)
                m["round"] = r + 1
                results[name].append(m)
                p.terminate()
                p.wait(5)
                desk.procs.remove(p)
                time.sleep(1.0)
        report(results, rounds, seconds, warmup, x_idle, compositor is not None)
    finally:
        clean.run()


def report(results, rounds, seconds, warmup, x_idle, composited=False):
    print("%d alternating rounds, %.0f s each after %.0f s of warm-up; the X server idles at "
          "%.1f ms/min (not subtracted). Load average before: %s\n"
          % (rounds, seconds, warmup, x_idle, open("/proc/loadavg").read().split()[:3]))
    if composited:
        print("Under xcompmgr -n; its CPU in each round (ms/min): " + ", ".join(
            "%s r%d %.1f" % (name.split(" (")[0], m["round"], m["compositor"])
            for name, ms in results.items() for m in ms) + "\n")
    peer = results[list(results)[-1]]
    print("| program | round | CPU ms/min all threads | ×gifview | X server ms/min | ×gifview "
          "| wake-ups/s | threads (ms/min, wake-ups/s) |")
    print("|---|---|---:|---:|---:|---:|---:|---|")
    for name, ms in results.items():
        for m in ms:
            g = peer[m["round"] - 1]
            per = ", ".join("%s %.1f/%.1f" % t for t in m["threads"] if t[1] > 0.05 or t[2] > 0.05)
            print("| %s | %d | %.1f | %.2f | %.1f | %.2f | %.1f | %s |"
                  % (name, m["round"], m["cpu"], m["cpu"] / g["cpu"] if g["cpu"] else 0,
                     m["x"], m["x"] / g["x"] if g["x"] else 0, m["wakeups"], per))
    print()
    for name, ms in results.items():
        cpu = sum(m["cpu"] for m in ms) / sum(m["cpu"] for m in peer)
        x = sum(m["x"] for m in ms) / sum(m["x"] for m in peer)
        print("%s: over all rounds %.2f× gifview's CPU, X server %.2f×" % (name, cpu, x))


if __name__ == "__main__":
    main()
