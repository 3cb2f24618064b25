"""The widget beside the programs a user would compare it with, in one run on one private Xvfb
(1280x1024x24 -retro) with openbox, each figure as a ratio to its peer and its target:

  (a) CPU while animating: the widget (all threads) and `gifview` playing the same astronaut
      GIF scaled to 78x78 (the size the widget plays it at; gifsicle makes the copy in a
      temporary folder), each alone on the display, in alternating rounds of SECONDS;
  (b) the X server's CPU in the same rounds (one program on the display at a time, so the
      server's time in a round is that program's);
  (c) exec to mapped (the window manager's frame mapped on the root), median of STARTS starts,
      alternating with `xclock -update 1` and conky (the configuration of (d)), the order
      turning every round, and the CPU each spent up to its map (all threads, read as the map
      is seen);
  (d) PSS (smaps_rollup) of the widget, conky (a small configuration showing the time with
      seconds, written here) and `xclock -update 1`, the three running together for 20 s.

The widget's weather is answered at once by the local HTTPS test server (the normal fixture
page and a PNG icon), so its start-up exchange really goes through the TLS stack; its state
goes to a temporary folder.

Usage: DESKWATCH_BIN=build/release/src/app/deskwatch python3 bench/side_by_side.py
           [SECONDS (40) [ROUNDS (2) [WARMUP (5) [STARTS (5)]]]]
(bench/peers.sh installs the peers, builds the widget when DESKWATCH_BIN is unset, and runs
this.) Prints markdown tables.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "faults"))
from peers import Cleanups, cpu_ms, desktop_answering_weather  # noqa: E402
from run_idle import MapWatch  # noqa: E402

CONKY_CONFIG = """conky.config = {
    out_to_x = true, out_to_console = false, background = false,
    own_window = true, own_window_type = 'normal', own_window_class = 'conky',
    double_buffer = true, update_interval = 1.0, total_run_times = 0,
    use_xft = true, font = 'DejaVu Sans Mono:size=14',
    alignment = 'top_left', gap_x = 20, gap_y = 20,
};
conky.text = [[${time %H:%M:%S}]];
"""


def rollup_kb(pid, *fields):
    """The sum of smaps_rollup fields (KiB)."""
    total = 0
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.split(":")[0] in fields:
                total += int(line.split()[1])
    return total


def pss_kb(pid):
    return rollup_kb(pid, "Pss")


def children_cpu_ms(pid):
    """CPU time of the children the process has waited for (the widget's network helper)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[13]) + int(fields[14])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def quiet_spawn(desk, argv, env=None):
    return desk._spawn(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(desk, p):
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait(5)
    desk.procs.remove(p)


def ratio(a, b):
    return a / b if b else float("inf")


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 40.0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    warmup = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    start_rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    binary = os.path.abspath(os.environ.get(
        "DESKWATCH_BIN", os.path.join(ROOT, "build", "release", "src", "app", "deskwatch")))
    clean = Cleanups()
    tmp = tempfile.mkdtemp(prefix="deskwatch-peers-")
    clean.addCleanup(shutil.rmtree, tmp, True)
    try:
        gif = os.path.join(tmp, "astronaut-78.gif")
        subprocess.run(["gifsicle", "--resize", "78x78", os.path.join(ROOT, "assets",
                                                                      "astronaut.gif"),
                        "-o", gif], check=True)
        conkyrc = os.path.join(tmp, "conky.conf")
        with open(conkyrc, "w") as f:
            f.write(CONKY_CONFIG)

        desk, xserver, srv = desktop_answering_weather(clean)
        widget_env = dict(srv.widget_env(), DESKWATCH_SEARCH_HOST=srv.host(),
                          XDG_STATE_HOME=os.path.join(tmp, "state"))
        widget = [binary]
        xclock = ["xclock", "-update", "1"]
        watch = MapWatch(desk, settle=0.5)
        load0 = os.getloadavg()

        # (a) and (b): each program alone on the display, the order swapped every round.
        players = [("deskwatch", widget, widget_env), ("gifview", ["gifview", "-a", "+e", gif],
                                                        None)]
        cpu = {name: [] for name, *_ in players}
        xcpu = {name: [] for name, *_ in players}
        for r in range(rounds):
            for name, argv, env in (players if r % 2 == 0 else players[::-1]):
                t0 = time.monotonic()
                p = quiet_spawn(desk, argv, env)
                watch.first_after(t0, timeout=15)
                time.sleep(warmup)
                c0, x0 = cpu_ms(p.pid), cpu_ms(xserver)
                time.sleep(seconds)
                scale = 60.0 / seconds
                cpu[name].append((cpu_ms(p.pid) - c0) * scale)
                xcpu[name].append((cpu_ms(xserver) - x0) * scale)
                stop(desk, p)
                time.sleep(1.0)

        # (c): alternating starts.
        conky = ["conky", "-c", conkyrc]
        starters = (("deskwatch", widget, widget_env), ("xclock", xclock, None),
                    ("conky", conky, {"HOME": tmp}))
        starts = {name: [] for name, *_ in starters}
        start_cpu = {name: [] for name, *_ in starters}
        for r in range(start_rounds):
            # The order turns every round: no program always starts right after the same one.
            for name, argv, env in starters[r % 3:] + starters[:r % 3]:
                time.sleep(0.5)
                t0 = time.monotonic()
                p = quiet_spawn(desk, argv, env)
                starts[name].append((watch.first_after(t0, timeout=15) - t0) * 1000)
                start_cpu[name].append(cpu_ms(p.pid))
                time.sleep(1.0)
                stop(desk, p)

        # (d): the three together.
        together = {}
        for name, argv, env in (("deskwatch", widget, widget_env),
                                ("conky", conky, {"HOME": tmp}),
                                ("xclock", xclock, None)):
            t0 = time.monotonic()
            together[name] = quiet_spawn(desk, argv, env)
            watch.first_after(t0, timeout=15)
        time.sleep(20)
        pss = {name: pss_kb(p.pid) for name, p in together.items()}
        # PSS shares each page among every process mapping it, on the whole machine (the
        # TLS server maps libcrypto too); resident and private sizes give the context.
        rss = {name: rollup_kb(p.pid, "Rss") for name, p in together.items()}
        private = {name: rollup_kb(p.pid, "Private_Clean", "Private_Dirty")
                   for name, p in together.items()}
        helper_ms = children_cpu_ms(together["deskwatch"].pid)
        for p in together.values():
            stop(desk, p)
        load1 = os.getloadavg()

        report(seconds, rounds, warmup, desk.display, cpu, xcpu, starts, start_cpu, pss, load0,
               load1, helper_ms)
        print("RSS KiB: " + ", ".join("%s %d" % kv for kv in rss.items()))
        print("private KiB: " + ", ".join("%s %d" % kv for kv in private.items()))
    finally:
        clean.run()


def report(seconds, rounds, warmup, display, cpu, xcpu, starts, start_cpu, pss, load0, load1,
           helper_ms):
    print("On %s (Xvfb 1280x1024x24 -retro, openbox); load average %.2f at the start, %.2f at "
          "the end (%d cores).\n" % (display, load0[0], load1[0], os.cpu_count()))
    print("Rounds of %.0f s after %.0f s of warm-up, each program alone on the display "
          "(ms of CPU per minute):\n" % (seconds, warmup))
    print("| round | deskwatch, all threads | X server | gifview 78x78 | X server |")
    print("|---|---:|---:|---:|---:|")
    for r in range(rounds):
        print("| %d | %.1f | %.1f | %.1f | %.1f |" % (r + 1, cpu["deskwatch"][r],
                                                      xcpu["deskwatch"][r], cpu["gifview"][r],
                                                      xcpu["gifview"][r]))
    w_cpu, g_cpu = statistics.mean(cpu["deskwatch"]), statistics.mean(cpu["gifview"])
    w_x, g_x = statistics.mean(xcpu["deskwatch"]), statistics.mean(xcpu["gifview"])
    w_map, x_map = statistics.median(starts["deskwatch"]), statistics.median(starts["xclock"])
    c_map = statistics.median(starts["conky"])
    w_cpu0, c_cpu0 = statistics.median(start_cpu["deskwatch"]), statistics.median(start_cpu["conky"])
    n = len(starts["deskwatch"])
    print()
    print("| figure | deskwatch | peer, same run | ratio | target |")
    print("|---|---|---|---|---|")
    rows = [
        ("CPU while animating, all threads, %d rounds of %.0f s" % (rounds, seconds),
         "%.0f ms/min" % w_cpu, "gifview 78x78: %.0f ms/min" % g_cpu, ratio(w_cpu, g_cpu),
         1.0),
        ("X server CPU in the same rounds", "%.0f ms/min" % w_x, "%.0f ms/min" % g_x,
         ratio(w_x, g_x), 1.1),
        ("exec to mapped, median of %d, alternating" % n, "%.1f ms" % w_map,
         "xclock -update 1: %.1f ms" % x_map, ratio(w_map, x_map), 1.2),
        ("exec to mapped, median of %d, alternating" % n, "%.1f ms" % w_map,
         "conky: %.1f ms" % c_map, ratio(w_map, c_map), 1.2),
        ("CPU to the map, all threads, median of %d" % n, "%.1f ms" % w_cpu0,
         "conky: %.1f ms" % c_cpu0, ratio(w_cpu0, c_cpu0), 1.5),
        ("PSS, the three running together for 20 s", "%.1f MB" % (pss["deskwatch"] / 1024),
         "conky: %.1f MB (xclock %.1f MB)" % (pss["conky"] / 1024, pss["xclock"] / 1024),
         ratio(pss["deskwatch"], pss["conky"]), 1.4),
    ]
    for name, ours, peer, r, target in rows:
        print("| %s | %s | %s | %.2fx | <= %.1fx %s |" % (name, ours, peer, r, target,
                                                          "met" if r <= target else "missed"))
    for label, figures in (("Starts (ms)", starts), ("CPU to the map (ms)", start_cpu)):
        print("\n%s: " % label + "; ".join(
            "%s %s" % (name, ", ".join("%.1f" % v for v in values))
            for name, values in figures.items()), end="")
    print()
    print("PSS KiB: " + ", ".join("%s %d" % kv for kv in pss.items()))
    print("CPU of the widget's ended child processes (its network helper, the start-up "
          "weather refresh) in the PSS run: %.0f ms" % helper_ms)


if __name__ == "__main__":
    main()
