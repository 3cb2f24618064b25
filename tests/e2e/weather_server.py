"""The local HTTPS test server (tests/support/https_server.py) for end-to-end tests: serves a
fixture page as the search results page, with its icon placeholder pointing back at itself,
and the files of a fixtures folder by path.

    srv = WeatherServer.start(test, desk.tmp, "normal.html", icon="/sun.png")
    w = desk.start_widget(**srv.widget_args())
    srv.requests()        # request heads received so far;  srv.gets(): their GET lines
    srv.set_page(html)    # replace the page;  srv.set_mode("down")

A subclass names other files to serve (`root`) and another default icon (`icon`). `tls=False`
makes the server speak plain HTTP on the port the widget reaches by HTTPS; `cert_host` gives
it a certificate for another host name.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")
FIXTURES = os.path.join(HERE, "..", "fixtures", "weather")  # the pages, and the icons served


def _read(path):
    with open(path, "rb") as f:
        return f.read()


class WeatherServer:
    root = FIXTURES  # the files served by path
    icon = "/sun.png"  # what the page's icon placeholder names unless told otherwise

    def __init__(self, tmp, name="server"):
        self.dir = os.path.join(tmp, name)
        os.makedirs(self.dir, exist_ok=True)
        self.page = os.path.join(self.dir, "page.html")
        self.log = os.path.join(self.dir, "requests.log")
        self.control = os.path.join(self.dir, "mode")
        self.cert = os.path.join(self.dir, "cert.pem")
        self.port = None

    @classmethod
    def start(cls, test, tmp, fixture="normal.html", icon=None, name="server", tls=True,
              cert_host=None):
        s = cls(tmp, name)
        with open(s.page, "wb"):
            pass
        s.set_mode("normal")
        port_file = os.path.join(s.dir, "port")
        argv = [sys.executable, os.path.join(SUPPORT, "https_server.py"), "--port", "0",
                "--port-file", port_file, "--root", cls.root, "--page", s.page, "--log", s.log,
                "--control", s.control]
        if tls:
            argv += ["--cert-dir", s.dir]
        if cert_host:
            argv += ["--cert-host", cert_host]
        s.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(s.stop)
        deadline = time.monotonic() + 20
        while not os.path.exists(port_file):
            if time.monotonic() > deadline or s.proc.poll() is not None:
                raise RuntimeError("the test server did not start")
            time.sleep(0.05)
        s.port = int(_read(port_file).decode().strip())
        s.set_page(_read(os.path.join(FIXTURES, fixture)), icon)
        return s

    def url(self, path):
        return "https://127.0.0.1:%d%s" % (self.port, path)

    def host(self):
        return "127.0.0.1:%d" % self.port

    def set_page(self, page, icon=None):
        """The search page: text (UTF-8) or bytes; @ICON_URL@ names the icon."""
        if isinstance(page, str):
            page = page.encode("utf-8")
        page = page.replace(b"@ICON_URL@", self.url(self.icon if icon is None else icon).encode())
        with open(self.page + ".tmp", "wb") as f:
            f.write(page)
        os.replace(self.page + ".tmp", self.page)

    def set_mode(self, mode):
        with open(self.control + ".tmp", "w") as f:
            f.write(mode)
        os.replace(self.control + ".tmp", self.control)

    def widget_env(self):
        """The widget's environment for this server: trust in its certificate, if it has one."""
        return {"DESKWATCH_CA_FILE": self.cert} if os.path.exists(self.cert) else {}

    def widget_args(self):
        return {"search_host": self.host(), "env": self.widget_env()}

    def requests(self):
        """The request heads received so far, each up to its last header line's CR LF."""
        if not os.path.exists(self.log):
            return []
        data = _read(self.log).decode("utf-8", "replace")
        return [r + "\r\n" for r in data.split("\r\n\r\n") if r]

    def gets(self):
        """The request lines of the GET requests received so far."""
        return [r.split("\r\n")[0] for r in self.requests() if r.startswith("GET ")]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)
