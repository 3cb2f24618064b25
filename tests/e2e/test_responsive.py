"""The widget never waits for the network: against a local server that answers slowly or
stalls, the window shows within about a second with the real time, the clock ticks every
second, the buttons answer the pointer, and Esc ends the widget at once with 0. The weather
controls' tips tell how fresh the weather is, and DESKWATCH_DEBUG=1 logs each exchange."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from deskwatch_e2e import Desktop  # noqa: E402
from weather_server import WeatherServer  # noqa: E402

LAYOUT_WEATHER = {"标签_天气1": "NN℃", "标签_实时": "NNNN", "标签_天气2": "N°△\r\nN°△"}
NORMAL_WEATHER = {"标签_天气1": "7℃", "标签_实时": "晴多云", "标签_天气2": "3°△\r\n-5°▽"}
# The window shows at once, the first weather after it; a busy machine adds to start-up.
SHOWN_WITHIN = 1.0 + 2.0
SLOW = 4  # seconds the slow server waits before each answer


def dark_pixels(img, rect):
    x, y, w, h = rect
    return sum(1 for row in img.region(x, y, w, h) for p in row if max(p) < 90)


def figure(test, text):
    print("    [%s] %s" % (test.id().rsplit(".", 1)[-1], text), file=sys.stderr)


class ResponsiveTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)

    def weather(self, w):
        return {name: w.text(name) for name in LAYOUT_WEATHER}

    def start(self, mode, env=None):
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        srv.set_mode(mode)
        args = srv.widget_args()
        args["env"].update(env or {})
        w = self.desk.start_widget(**args)
        figure(self, "window shown %.2f s after start" % w.mapped_after)
        return srv, w

    def test_slow_server_at_start_shows_the_window_with_the_time_then_the_weather(self):
        srv, w = self.start("slow %d" % SLOW, {"DESKWATCH_DEBUG": "1"})
        before = time.time()
        # Read at once after mapping: the first tick ran before the window showed, and the
        # weather is still on its way.
        shown = (w.text("标签_time"), w.text("标签_time1"), w.text("标签_day"))
        after = time.time()
        self.assertLess(w.mapped_after, SHOWN_WITHIN)
        self.assertEqual(self.weather(w), LAYOUT_WEATHER)
        real = {time.strftime("%H:%M:%S", time.localtime(t))
                for t in range(int(before) - 3, int(after) + 1)}
        self.assertIn("%s:%s" % shown[:2], real)
        self.assertNotEqual(shown[2], "标签")
        self.assertRegex(shown[2], r"周. \d\d-\d\d\r\n$")
        self.assertEqual(w.tip("标签_天气1"), "尚无天气:正在获取…")
        # Then the weather fills in: page and icon each come SLOW seconds late.
        filled = w.wait_for(lambda: self.weather(w) == NORMAL_WEATHER, 2 * SLOW + 15, 0.2)
        self.assertTrue(filled, self.weather(w))
        figure(self, "weather shown %.1f s after start" % (time.monotonic() - w.started))
        self.assertEqual(len(srv.gets()), 2)
        # The tip of every weather control says when it was fetched.
        fetched = {time.strftime("天气获取于 %m-%d %H:%M", time.localtime(time.time() - d))
                   for d in (0, 30)}
        for name in ("标签_天气1", "标签_实时", "标签_天气2", "图片框2"):
            self.assertIn(w.tip(name), fetched, name)
        # One line per exchange on stderr: host, status, bytes, milliseconds.
        lines = w.stderr().splitlines()
        self.assertEqual(len(lines), 2, lines)
        host = re.escape(srv.host())
        self.assertRegex(lines[0], r"^deskwatch: GET %s/s\?wd=%%E5%%A4%%A9%%E6%%B0%%94&ie=UTF-8 "
                         r"-> 200, \d+ bytes, \d+ ms$" % host)
        self.assertRegex(lines[1], r"^deskwatch: GET %s/sun.png -> 200, \d+ bytes, \d+ ms$" % host)
        ms = int(re.search(r"(\d+) ms$", lines[0]).group(1))
        self.assertGreaterEqual(ms, SLOW * 1000 - 300)

    def test_clock_buttons_and_esc_keep_working_during_a_long_stall(self):
        # The page's answer stops after its headers; the exchange's own stall limit (30 s)
        # outlasts this test.
        srv, w = self.start("stall")
        self.assertLess(w.mapped_after, SHOWN_WITHIN)
        self.assertTrue(w.wait_for(lambda: len(srv.gets()) == 1, 5), "no request came")
        stalled_since = time.monotonic()

        # The seconds label advances every second, one step at a time.
        seen = [value for value, _ in w.watch_text("标签_time1", 6)]
        steps = [(int(b) - int(a)) % 60 for a, b in zip(seen, seen[1:])]
        self.assertGreaterEqual(len(steps), 5, seen)
        self.assertTrue(all(step == 1 for step in steps), seen)

        # A button shows its caption while pointed at.
        ok = w.wait_for(lambda: self.desk.run("xdotool", "getwindowfocus", check=False)
                        .strip() == str(w.window))
        self.assertTrue(ok, "the widget did not become the active window")
        rect = w.control_rect("超级按钮_时钟_增")
        cx, cy = w.centre_of("超级按钮_时钟_增")
        self.desk.move_to(cx - 5, cy)
        self.desk.move_to(cx, cy)
        self.assertTrue(w.wait_for(lambda: dark_pixels(self.desk.screenshot(), rect) > 20, 2),
                        "the caption did not show while pointed at")
        # A click still changes the period (and restarts the weather timer).
        self.desk.run("xdotool", "click", "1")
        self.assertTrue(w.wait_for(lambda: w.state()["weather_period_ms"] == 180000, 2),
                        w.state())
        self.assertEqual(self.weather(w), LAYOUT_WEATHER)
        # The weather's tip shows on a label too, and says the weather is on its way.
        self.assertEqual(w.tip("标签_天气1"), "尚无天气:正在获取…")
        tx, ty = w.centre_of("标签_天气1")
        self.desk.move_to(tx - 3, ty)
        self.desk.move_to(tx, ty)
        tip = w.wait_for(lambda: any(
            p == (255, 255, 225) for row in self.desk.screenshot().region(tx, ty + 15, 80, 30)
            for p in row), 3)
        self.assertTrue(tip, "no tip over the weather label")
        self.assertLess(time.monotonic() - stalled_since, 25, "the checks outlasted the stall")
        self.assertEqual(len(srv.gets()), 1)  # still the one stalled page request

        # Esc ends the widget at once, although its exchange is still waiting.
        self.desk.key("Escape")
        pressed = time.monotonic()
        self.assertEqual(w.wait_exit(10), 0, w.stderr())
        took = time.monotonic() - pressed
        figure(self, "ended %.2f s after Esc" % took)
        self.assertLess(took, 1.5)
        self.assertEqual(w.stderr(), "")  # silent without DESKWATCH_DEBUG

    def test_tip_says_why_there_is_no_weather_and_the_log_gives_the_tls_words(self):
        # The widget does not trust the server's certificate.
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        w = self.desk.start_widget(search_host=srv.host(), env={"DESKWATCH_DEBUG": "1"})
        failed = w.wait_for(lambda: "获取失败" in w.tip("图片框2"), 10)
        self.assertTrue(failed, w.tip("图片框2"))
        self.assertRegex(w.tip("图片框2"),
                         r"^尚无天气:\d\d-\d\d \d\d:\d\d 获取失败,服务器的证书不可信$")
        self.assertEqual(w.tip("标签_天气2"), w.tip("图片框2"))
        self.assertEqual(self.weather(w), LAYOUT_WEATHER)
        self.assertEqual(srv.gets(), [])
        err = w.stderr()
        self.assertRegex(err, r"deskwatch: GET %s/s\S* -> failed \(certificate not trusted: "
                         r"[^)]*certificate[^)]*\), 0 bytes, \d+ ms" % re.escape(srv.host()))

    def test_second_start_while_the_first_waits_for_its_weather(self):
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        srv.set_mode("slow %d" % SLOW)
        first = self.desk.start_widget(wait=False, **srv.widget_args())
        time.sleep(0.3)
        second = self.desk.start_widget(wait=False, **srv.widget_args())
        self.assertEqual(second.wait_exit(10), 0, second.stderr())
        first.wait_mapped(SHOWN_WITHIN + 2)
        # The second start brought the first to the front once it showed.
        active = first.wait_for(lambda: self.desk.run("xdotool", "getactivewindow",
                                                      check=False).strip() == str(first.window))
        self.assertTrue(active, "the running widget is not the active window")
        self.assertIsNone(first.proc.poll())


if __name__ == "__main__":
    unittest.main()
