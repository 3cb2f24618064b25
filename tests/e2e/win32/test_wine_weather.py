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


if __name__ == "__main__":
    unittest.main()
