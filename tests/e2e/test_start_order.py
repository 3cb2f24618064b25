"""The order of the start on the real widget: the window is on screen before the first search
reaches the server (nothing of the network stands before the first frame), and the weather
kept from the last run is in that first frame, on the labels and as the icon's pixels."""

import os
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from deskwatch_e2e import Desktop  # noqa: E402
from weather_server import WeatherServer  # noqa: E402

NORMAL_WEATHER = {"标签_天气1": "7℃", "标签_实时": "晴多云", "标签_天气2": "3°△\r\n-5°▽"}
SUN = (0xF5, 0xA6, 0x23)


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class RootMaps:
    """The wall-clock time of each map of a top-level window, as the root's substructure
    events tell it (read as they come, on a thread of its own)."""

    def __init__(self, desk):
        self.proc = desk._spawn(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.maps = []  # (time, window id)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.3)

    def _read(self):
        at = None
        for line in self.proc.stdout:
            if line.startswith("MapNotify"):
                at = time.time()
            elif at is not None and "window 0x" in line:
                window = int(line.split("window ")[1].split(",")[0], 16)
                with self.lock:
                    self.maps.append((at, window))
                at = None
        self.proc.stdout.close()  # xev has ended with the display

    def when(self, window):
        with self.lock:
            times = [t for t, w in self.maps if w == window]
        return times[0] if times else None


def top_level(desk, window):
    """The child of the root that holds `window` (the window manager's frame)."""
    while True:
        tree = desk.run("xwininfo", "-tree", "-id", str(window))
        root = int(tree.split("Root window id: ")[1].split()[0], 16)
        parent = int(tree.split("Parent window id: ")[1].split()[0], 16)
        if parent == root:
            return window
        window = parent


class StartOrderTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)

    def test_the_window_maps_before_the_first_search_reaches_the_server(self):
        # The verification page: the search is the only request, so the log's time is its own.
        srv = WeatherServer.start(self, self.desk.tmp, "verification.html")
        maps = RootMaps(self.desk)
        w = self.desk.start_widget(**srv.widget_args())
        self.assertTrue(w.wait_for(lambda: len(srv.requests()) == 1, 20), srv.requests())
        searched = os.stat(srv.log).st_mtime
        frame = top_level(self.desk, w.window)
        self.assertTrue(w.wait_for(lambda: maps.when(frame) is not None, 5), maps.maps)
        mapped = maps.when(frame)
        print("    [order] mapped %.1f ms before the search came"
              % ((searched - mapped) * 1000), file=sys.stderr)
        self.assertLess(mapped, searched)
        self.assertEqual(len(srv.requests()), 1)

    def test_the_kept_weather_is_in_the_first_frame(self):
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        w = self.desk.start_widget(**srv.widget_args())
        self.assertTrue(w.wait_for(lambda: w.text("标签_天气1") == "7℃", 20), w.text("标签_天气1"))
        self.assertTrue(w.wait_for(lambda: len(srv.gets()) == 2, 5), srv.gets())
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)

        # The server now takes seconds for each answer: whatever shows at the map is kept.
        srv.set_mode("slow 5")
        w = self.desk.start_widget(**srv.widget_args())
        shown = {name: w.text(name) for name in NORMAL_WEATHER}
        x, y, bw, bh = w.control_rect("图片框2")
        icon = self.desk.screenshot().pixel(x + bw // 2, y + bh // 2)
        self.assertEqual(len(srv.gets()), 2, "the second start's search was read already")
        self.assertEqual(shown, NORMAL_WEATHER)
        self.assertTrue(near(icon, SUN), icon)
        self.assertRegex(w.tip("标签_天气1"), r"^天气获取于 \d\d-\d\d \d\d:\d\d")


if __name__ == "__main__":
    unittest.main()
