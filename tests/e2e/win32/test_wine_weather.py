"""The weather of a local HTTPS server on the widget under Wine (WinINet, the certificate
trusted in the test prefix's store): captions and icon, the verification page, a server that
is down."""

import os
import sys
import time
import unittest

from win32_e2e import WineDesktop

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from weather_server import WeatherServer  # noqa: E402

SUN = (0xF5, 0xA6, 0x23)


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class LocalhostServer(WeatherServer):
    """Wine's TLS checks a host name, not an address: the widget goes to localhost."""

    def url(self, path):
        return "https://localhost:%d%s" % (self.port, path)

    def host(self):
        return "localhost:%d" % self.port


class WineWeatherTest(unittest.TestCase):
    def start(self, fixture, mode=None):
        self.desk = WineDesktop.start(self)
        srv = LocalhostServer.start(self, self.desk.tmp, fixture)
        self.desk.trust(srv.cert)
        if mode:
            srv.set_mode(mode)
        return srv, self.desk.start_widget(search_host=srv.host())

    def test_normal_page_is_shown_with_its_icon(self):
        srv, w = self.start("normal.html")
        self.assertTrue(w.wait_for(lambda: w.text("标签_天气1") == "7℃", 20), w.text("标签_天气1"))
        self.assertEqual(w.text("标签_实时"), "晴多云")
        self.assertEqual(w.text("标签_天气2"), "3°△\r\n-5°▽")
        self.assertTrue(w.wait_for(lambda: len(srv.requests()) == 2, 10), srv.requests())
        reqs = srv.requests()
        self.assertTrue(reqs[0].startswith("GET /s?wd=%E5%A4%A9%E6%B0%94&ie=UTF-8 HTTP/1.1\r\n"),
                        reqs[0])
        self.assertTrue(reqs[1].startswith("GET /sun.png HTTP/1.1\r\n"), reqs[1])
        x, y, bw, bh = w.control_rect("图片框2")
        centre = lambda: self.desk.screenshot().pixel(x + bw // 2, y + bh // 2)  # noqa: E731
        self.assertTrue(w.wait_for(lambda: near(centre(), SUN), 5), centre())

    def test_verification_page_changes_nothing(self):
        srv, w = self.start("verification.html")
        self.assertTrue(w.wait_for(lambda: len(srv.requests()) >= 1, 20), srv.requests())
        time.sleep(1)
        self.assertEqual(w.text("标签_天气1"), "NN℃")
        self.assertEqual(w.text("标签_实时"), "NNNN")
        self.assertEqual(len(srv.requests()), 1)

    def test_server_down_changes_nothing_and_the_widget_answers(self):
        srv, w = self.start("normal.html", mode="down")
        time.sleep(2)
        self.assertEqual(w.text("标签_天气1"), "NN℃")
        self.assertEqual(w.text("标签_实时"), "NNNN")
        w.click("超级按钮_时钟_减")  # the GUI thread is not held by the exchange
        self.assertTrue(w.wait_for(lambda: w.state().get("refresh_minutes") == 1, 5), w.state())

    def test_a_failed_refresh_is_tried_again_soon_and_at_once_after_a_resume(self):
        # The connection breaks after the request: a network reason, tried again in 10 s.
        srv, w = self.start("normal.html", mode="reset")
        failed = w.wait_for(lambda: "下次尝试" in (w.tip("标签_天气1") or ""), 20)
        self.assertTrue(failed, w.tip("标签_天气1"))
        self.assertRegex(w.tip("标签_天气1"), r"获取失败,连接中断\r\n下次尝试 \d\d:\d\d$")
        self.assertEqual(len(srv.gets()), 1)
        # Waking from sleep tries at once, well before the 10 s are over.
        self.assertEqual(self.desk.ask("post resume"), "ok")
        self.assertTrue(w.wait_for(lambda: len(srv.gets()) == 2, 5), srv.gets())
        # Then the ladder from its first step: the network back, the weather comes.
        srv.set_mode("normal")
        self.assertTrue(w.wait_for(lambda: w.text("标签_天气1") == "7℃", 20),
                        (w.tip("标签_天气1"), srv.gets()))

    def test_the_last_weather_shows_at_the_next_start(self):
        srv, w = self.start("normal.html")
        self.assertTrue(w.wait_for(lambda: w.text("标签_天气1") == "7℃", 20), w.text("标签_天气1"))
        self.desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)
        kept = os.path.join(os.path.dirname(self.desk.state_file()), "weather")
        self.assertTrue(os.path.exists(kept), kept)
        srv.set_mode("down")
        w = self.desk.start_widget(search_host=srv.host(), reset=False)
        self.assertEqual(w.text("标签_天气1"), "7℃")
        self.assertEqual(w.text("标签_实时"), "晴多云")
        self.assertRegex(w.tip("标签_天气1"), r"^天气获取于 \d\d-\d\d \d\d:\d\d")


if __name__ == "__main__":
    unittest.main()
