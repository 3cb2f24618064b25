"""The weather through a desktop day on the real widget: a network that comes late, a sleep
that leaves the weather old, a search engine that asks for verification, and the last weather
shown again at the next start.

The wall clock is moved with libfaketime's timestamp file while the monotonic clock runs on:
to the widget that is exactly what waking from a sleep looks like."""

import os
import re
import subprocess
import sys
import time
import unittest
from datetime import datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from deskwatch_e2e import Desktop, binary  # noqa: E402
from weather_server import FIXTURES, WeatherServer  # noqa: E402

TEMP = "标签_天气1"
NORMAL = "7℃"
LAYOUT = "NN℃"
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


def page(temperature=None):
    with open(os.path.join(FIXTURES, "normal.html"), "rb") as f:
        text = f.read()
    if temperature:
        text = text.replace(b">7\xe2\x84\x83<", (">%s<" % temperature).encode())
    return text


class WeatherDayTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)
        self.state_dir = os.path.join(self.desk.tmp, "state", "deskwatch")
        self.kept = os.path.join(self.state_dir, "weather")
        self.clock_file = os.path.join(self.desk.tmp, "faketime")
        self.offset = 0

    def settings(self, minutes):
        os.makedirs(self.state_dir, exist_ok=True)
        with open(os.path.join(self.state_dir, "state"), "w") as f:
            f.write("version=1\nrefresh_minutes=%d\n" % minutes)

    def start(self, srv, moved_clock=False):
        env = dict(srv.widget_env(), TZ="UTC")
        if moved_clock:
            # The file alone says the offset: a FAKETIME in the environment would win over it.
            self.move_clock(0)
            asan = os.environ.get("ASAN_OPTIONS", "")
            env.update({"LD_PRELOAD": FAKETIME_LIB, "FAKETIME_TIMESTAMP_FILE": self.clock_file,
                        "FAKETIME_NO_CACHE": "1", "DONT_FAKE_MONOTONIC": "1",
                        "ASAN_OPTIONS": (asan + ":" if asan else "") +
                        "verify_asan_link_order=0"})
        w = self.desk.start_widget(env=env, search_host=srv.host())
        w.wait_first_refresh()
        return w

    def move_clock(self, seconds):
        """The widget's wall clock runs `seconds` ahead of the real one from now on."""
        self.offset = seconds
        with open(self.clock_file + ".tmp", "w") as f:
            f.write("+%d\n" % seconds)
        os.replace(self.clock_file + ".tmp", self.clock_file)

    def searches(self, srv):
        return len([g for g in srv.gets() if g.startswith("GET /s?")])

    def hhmm(self, seconds_from_now):
        t = datetime.now(timezone.utc) + timedelta(seconds=self.offset + seconds_from_now)
        return {(t + timedelta(seconds=d)).strftime("%H:%M") for d in (-2, 0, 2)}

    def test_a_late_network_is_tried_again_within_seconds(self):
        self.settings(60)
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        srv.set_mode("down")
        started = time.monotonic()
        w = self.start(srv)
        failed = w.wait_for(lambda: "下次尝试" in (w.tip(TEMP) or ""), 10)
        self.assertTrue(failed, w.tip(TEMP))
        self.assertRegex(w.tip(TEMP), r"获取失败,连接中断\r\n下次尝试 \d\d:\d\d$")
        srv.set_mode("normal")
        # Not an hour: the ladder's first step, 10 s after the failure.
        came = w.wait_for(lambda: w.text(TEMP) == NORMAL, 20)
        self.assertTrue(came, w.tip(TEMP))
        self.assertLess(time.monotonic() - started, 20)
        self.assertRegex(w.tip(TEMP), r"^天气获取于 \d\d-\d\d \d\d:\d\d$")
        # After the first success the period holds again: no search in the next seconds.
        tries = self.searches(srv)
        time.sleep(12)
        self.assertEqual(self.searches(srv), tries)

    def test_the_network_coming_back_is_tried_at_once(self):
        # The widget alone in a network of its own whose loopback is down: no network at all.
        probe = subprocess.run(["unshare", "-n", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no network namespace of its own may be made here: %s"
                          % probe.stderr.decode(errors="replace").strip())
        w = self.desk.start_widget(search_host="127.0.0.1:9", wrap=["unshare", "-n"])
        self.assertTrue(w.wait_for(lambda: "获取失败,网络不通" in (w.tip(TEMP) or ""), 10),
                        w.tip(TEMP))
        # Past the first retry (10 s) the next one is 30 s away.
        self.assertTrue(w.wait_for(lambda: "下次尝试" in (w.tip(TEMP) or "") and
                                   time.monotonic() - w.started > 12, 20), w.tip(TEMP))
        tip = w.tip(TEMP)
        subprocess.run(["nsenter", "-t", str(w.proc.pid), "-n", "ip", "link", "set", "lo", "up"],
                       check=True, timeout=10)
        # The link comes up: tried again once the change settles, and now the port is closed.
        came = time.monotonic()
        self.assertTrue(w.wait_for(lambda: "无法连接到服务器" in (w.tip(TEMP) or ""), 8),
                        (tip, w.tip(TEMP)))
        self.assertLess(time.monotonic() - came, 8)

    def test_after_a_sleep_old_weather_is_refreshed_at_once_and_fresh_weather_is_not(self):
        self.settings(60)
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        w = self.start(srv, moved_clock=True)
        self.assertTrue(w.wait_for(lambda: w.text(TEMP) == NORMAL, 5))
        self.assertEqual(self.searches(srv), 1)
        srv.set_page(page("9℃"))
        # Two hours asleep: the weather is older than the period.
        self.move_clock(2 * 3600)
        came = w.wait_for(lambda: w.text(TEMP) == "9℃", 5)
        self.assertTrue(came, (w.text(TEMP), srv.gets()))
        self.assertEqual(self.searches(srv), 2)
        # The clock shows the time after the sleep at once.
        self.assertIn(w.text("标签_time"), self.hhmm(0))
        # A short sleep leaves weather younger than the period alone.
        srv.set_page(page("11℃"))
        self.move_clock(2 * 3600 + 20 * 60)
        time.sleep(4)
        self.assertIn(w.text("标签_time"), self.hhmm(0))
        self.assertEqual(self.searches(srv), 2)
        self.assertEqual(w.text(TEMP), "9℃")

    def test_verification_pages_hold_searches_back(self):
        self.settings(1)
        srv = WeatherServer.start(self, self.desk.tmp, "verification.html")
        w = self.start(srv, moved_clock=True)
        held = w.wait_for(lambda: "再试" in (w.tip(TEMP) or ""), 5)
        self.assertTrue(held, w.tip(TEMP))
        m = re.search(r"获取失败,搜索引擎要求验证,(\d\d:\d\d) 再试$", w.tip(TEMP))
        self.assertTrue(m, w.tip(TEMP))
        self.assertIn(m.group(1), self.hhmm(10 * 60))
        self.assertEqual(self.searches(srv), 1)
        # The weather timer's minute passes without a search.
        time.sleep(65)
        self.assertEqual(self.searches(srv), 1)
        # Eleven minutes later (a sleep): the hold is over, the search is made, the engine
        # asks again and the hold doubles.
        self.move_clock(11 * 60)
        asked = w.wait_for(lambda: self.searches(srv) == 2, 5)
        self.assertTrue(asked, srv.gets())
        self.assertTrue(w.wait_for(lambda: any(
            hm + " 再试" in (w.tip(TEMP) or "") for hm in self.hhmm(20 * 60)), 3), w.tip(TEMP))
        # Five minutes on, still held back, even though waking asks for fresh weather.
        self.move_clock(16 * 60)
        time.sleep(4)
        self.assertEqual(self.searches(srv), 2)
        # Past the hold the engine answers with weather: the period returns.
        srv.set_page(page())
        self.move_clock(32 * 60)
        self.assertTrue(w.wait_for(lambda: w.text(TEMP) == NORMAL, 5), srv.gets())
        self.assertEqual(self.searches(srv), 3)
        self.assertNotIn("再试", w.tip(TEMP))

    def test_last_weather_is_shown_at_the_next_start_while_young(self):
        srv = WeatherServer.start(self, self.desk.tmp, "normal.html")
        w = self.start(srv)
        self.assertEqual(w.text(TEMP), NORMAL)
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)
        with open(self.kept) as f:
            kept = f.read()
        self.assertTrue(kept.startswith("deskwatch-weather 1\n"), kept)

        # The network is down at the next start: the kept weather shows, and when it was
        # fetched; the failure joins it in the tip.
        srv.set_mode("down")
        w = self.start(srv)
        self.assertEqual(w.text(TEMP), NORMAL)
        self.assertEqual(w.text("标签_实时"), "晴多云")
        self.assertRegex(w.tip(TEMP), r"^天气获取于 \d\d-\d\d \d\d:\d\d")
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)

        # Four hours old, or damaged: the layout's texts.
        fetched = int(re.search(r"^fetched=(\d+)$", kept, re.M).group(1))
        four_hours_old = kept.replace("fetched=%d" % fetched,
                                      "fetched=%d" % (fetched - 4 * 3600 * 1000))
        for text in (four_hours_old, kept[: len(kept) // 2]):
            with open(self.kept, "w") as f:
                f.write(text)
            w = self.start(srv)
            self.assertEqual(w.text(TEMP), LAYOUT)
            self.assertEqual(w.text("标签_实时"), "NNNN")
            self.desk.key("Escape")
            self.assertEqual(w.wait_exit(), 0)

        # --reset forgets it with the settings.
        r = subprocess.run([binary(), "--reset"], capture_output=True, timeout=10,
                           env=dict(os.environ, XDG_STATE_HOME=os.path.join(self.desk.tmp, "state")))
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertFalse(os.path.exists(self.kept))


if __name__ == "__main__":
    unittest.main()
