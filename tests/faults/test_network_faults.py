"""A misbehaving network at the first weather refresh: the real widget against a local server
that refuses, resets, speaks no TLS or garbage, shows a certificate for another host, sends
too much, too slowly or nothing at all, or redirects forever.

Every case: the window appears within a second (plus start-up) whatever the server does, the
clock runs, the weather labels keep what they had (here: the layout's texts, as no good refresh came first), memory stays
bounded, and Esc still ends the widget with 0.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from faults_support import (CONNECT, SHOWS_WITHIN, LAYOUT_WEATHER, SLACK,  # noqa: E402
                            STALL, TOTAL, Checks, Desktop, FaultServer, GarbageServer,
                            closed_port)

# Resident memory bound in MB. A 40 MiB answer must not be kept: the body cap is 32 MiB and
# the exchange is dropped once it is passed.
RSS_LIMIT_MB = 80


class NetworkFaultTest(Checks, unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)

    def run_case(self, host, env, bound, why):
        w = self.desk.start_widget(search_host=host, env=env, timeout=bound + 20)
        self.assertMappedWithin(w, SHOWS_WITHIN)
        self.assertClockMoves(w, 1.5)  # every second, while the exchange goes on
        self.assertWeather(w, LAYOUT_WEATHER)
        # Once the attempt has failed, the weather's tip says why there is no weather.
        failed = w.wait_for(lambda: "获取失败" in (w.tip("标签_天气1") or ""), bound + SLACK)
        self.assertTrue(failed, w.tip("标签_天气1"))
        # A failure the network may cure names its sooner next try; the others wait the period.
        retried = why in ("网络不通", "无法连接到服务器", "服务器响应超时", "连接中断")
        self.assertRegex(w.tip("标签_天气1"), "获取失败," + re.escape(why) +
                         (r"\r\n下次尝试 \d\d:\d\d$" if retried else "$"))
        self.assertWeather(w, LAYOUT_WEATHER)
        self.assertMemoryBounded(w, RSS_LIMIT_MB)
        return w

    def served_case(self, mode, bound, why, **server):
        srv = FaultServer.start(self, self.desk.tmp, **server)
        srv.set_mode(mode)
        w = self.run_case(srv.host(), srv.widget_env(), bound, why)
        return srv, w

    def test_connection_refused(self):
        srv = FaultServer.start(self, self.desk.tmp)  # only for the widget's environment
        w = self.run_case("127.0.0.1:%d" % closed_port(), srv.widget_env(), CONNECT,
                          "无法连接到服务器")
        self.assertClosesCleanly(self.desk, w)

    def test_reset_in_the_middle_of_the_body(self):
        srv, w = self.served_case("reset", CONNECT, "连接中断")
        self.assertEqual(len(srv.gets()), 1)  # no icon request after a failed page
        self.assertClosesCleanly(self.desk, w)

    def test_plain_http_on_the_https_port(self):
        srv, w = self.served_case("normal", CONNECT, "连接中断", tls=False)
        self.assertEqual(srv.gets(), [])  # the server read a TLS hello, no request
        self.assertClosesCleanly(self.desk, w)

    def test_garbage_instead_of_a_tls_handshake(self):
        garbage = GarbageServer(self)
        srv = FaultServer.start(self, self.desk.tmp)
        w = self.run_case(garbage.host(), srv.widget_env(), CONNECT, "连接中断")
        self.assertGreaterEqual(garbage.connections, 1)
        self.assertClosesCleanly(self.desk, w)

    def test_certificate_for_another_host_is_rejected(self):
        # The widget trusts the certificate itself, yet it names "other.test", not 127.0.0.1.
        srv, w = self.served_case("normal", CONNECT, "服务器的证书不可信",
                                  cert_host="other.test")
        self.assertEqual(srv.gets(), [], "a request went out over an unverified channel")
        self.assertClosesCleanly(self.desk, w)

    def test_body_over_the_cap(self):
        # 40 MiB with its length announced.
        srv, w = self.served_case("huge", CONNECT, "服务器返回的页面过大")
        self.assertClosesCleanly(self.desk, w)

    def test_one_byte_per_second(self):
        # Never stalls long enough for the stall time-out: the total time-out ends it.
        srv, w = self.served_case("trickle", TOTAL, "服务器响应超时")
        self.assertClosesCleanly(self.desk, w)

    def test_stall_after_the_headers(self):
        srv, w = self.served_case("stall", STALL, "服务器响应超时")
        self.assertClosesCleanly(self.desk, w)

    def test_redirect_loop(self):
        srv, w = self.served_case("loop", CONNECT, "网络错误")
        # Redirects are followed, but not forever.
        self.assertGreater(len(srv.gets()), 1)
        self.assertLess(len(srv.gets()), 100)
        self.assertClosesCleanly(self.desk, w)


if __name__ == "__main__":
    unittest.main()
