"""End-to-end helpers on Windows: the cross-built deskwatch.exe under Wine on a private Xvfb
with openbox, driven and read by our own Win32 driver (dwdrive.exe), which sends real input
with SendInput and reads the widget's automation surface from another process.

    desk = WineDesktop.start(self)        # private Xvfb + openbox, the shared throw-away prefix
    w = desk.start_widget()               # --reset first, then the widget; waits for its window
    w.text("标签_time"), w.tip(name)       # WM_GETTEXT / the published tip
    w.open_menu() -> "name=1 ..." | None  # a right click on the face, the menu's items
    w.state() -> dict, w.focus()          # the state line, the focused control's name
    w.rect(), w.region(), w.in_region(x, y), w.alpha()
    w.click(name) / desk.ask("click X Y") # real pointer input
    desk.key("esc")                       # esc, enter, tab, shift+tab, space
    w.wait_exit() -> exit code
    desk.state_file(), desk.reg("query", key)  # the prefix's state file, its registry
    desk = WineDesktop.start(self, wm=False); desk.two_monitors(640, 480)  # two monitors

Environment: DESKWATCH_EXE and DESKWATCH_DRIVER name the two programs, DESKWATCH_TRUST the
one that trusts a test server's certificate in the prefix; the Wine prefix is
DESKWATCH_WINE_E2E_PREFIX (made on first use, shared by the tests, never the user's).
Nothing here reaches beyond 127.0.0.1.
"""

import fcntl
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from deskwatch_e2e import Desktop, _die_with_parent, _stop  # noqa: E402

WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
X11_DRIVER_KEY = r"HKCU\Software\Wine\X11 Driver"


def _program(variable):
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        raise RuntimeError("%s must name the program" % variable)
    return path


def prefix():
    """The shared throw-away prefix, made once (wineboot) under a lock."""
    path = os.environ.get("DESKWATCH_WINE_E2E_PREFIX") or os.path.join(
        tempfile.gettempdir(), "deskwatch-wine-e2e-%d" % os.getuid())
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(path, "deskwatch-ready")):
            subprocess.run(["rm", "-rf", path], check=True)
            env = dict(os.environ, WINEPREFIX=path, **WINE_ENV)
            env.pop("DISPLAY", None)
            subprocess.run(["wine", "wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300, check=True)
            subprocess.run(["wineserver", "-w"], env=env, timeout=120)
            open(os.path.join(path, "deskwatch-ready"), "w").close()
    return path


def _unescape(s):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), s)


class WineDesktop(Desktop):
    @classmethod
    def start(cls, test, wm=True):
        d = super().start(test, wm)
        d.prefix = prefix()
        d.wine_env = dict(WINE_ENV, WINEPREFIX=d.prefix)
        # Before the display goes: the prefix's processes end with the test.
        test.addCleanup(d._end_wine)
        d.driver = None
        return d

    def _end_wine(self):
        if self.driver:
            try:
                self.driver.stdin.write(b"quit\n")
                self.driver.stdin.flush()
            except OSError:
                pass
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **self.wine_env),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def two_monitors(self, width, height):
        """Two monitors of width x height side by side: Xephyr inside the test's Xvfb with two
        screens joined by Xinerama, and openbox on it (start the desktop with wm=False). Wine
        takes its monitors from RandR, which reports one output there: told to take them from
        Xinerama (for this test only), it sees the two."""
        self.start_x_server(["Xephyr", "-retro", "-nolisten", "tcp", "+xinerama",
                             "-screen", "%dx%d" % (width, height),
                             "-screen", "%dx%d" % (width, height)])
        self._start_openbox()
        self.reg("add", X11_DRIVER_KEY, "/v", "UseXRandR", "/d", "N", "/f")
        self.test.addCleanup(self.reg, "delete", X11_DRIVER_KEY, "/v", "UseXRandR", "/f")
        # The Wine desktop of the prefix starts again, reading the setting.
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **self.wine_env))

    def wine(self, *argv, env=None, **kw):
        e = dict(self.wine_env)
        if env:
            e.update(env)
        return self._spawn(["wine"] + list(argv), env=e, **kw)

    def ask(self, command):
        """One command to the driver, its answer line (or lines up to "." for controls)."""
        if self.driver is None or self.driver.poll() is not None:
            self.driver = self.wine(_program("DESKWATCH_DRIVER"), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.driver.stdin.write(command.encode() + b"\n")
        self.driver.stdin.flush()
        lines = []
        while True:
            line = self.driver.stdout.readline()
            if not line:
                raise RuntimeError("the driver ended at %r" % command)
            line = line.decode().rstrip("\n")
            if command != "controls":
                return _unescape(line)
            if line == ".":
                return lines
            lines.append(line)

    def trust(self, pem):
        """Trusts the certificate in the prefix's Root store (the test prefix only)."""
        path = "Z:" + os.path.abspath(pem).replace("/", "\\")
        proc = self.wine(_program("DESKWATCH_TRUST"), path, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
        if proc.wait(120) != 0:
            raise RuntimeError("the certificate was not trusted")

    def key(self, name):
        self.ask("key " + name)

    def state_file(self):
        """Where %APPDATA%\\deskwatch\\state of the prefix's user is on this side."""
        users = os.path.join(self.prefix, "drive_c", "users")
        for user in sorted(os.listdir(users)):
            if user != "Public":
                return os.path.join(users, user, "AppData", "Roaming", "deskwatch", "state")
        raise RuntimeError("no user in the prefix")

    def reg(self, *argv):
        """`wine reg ...` in the prefix: its exit code and output."""
        proc = subprocess.run(["wine", "reg"] + list(argv),
                              env=dict(os.environ, DISPLAY=self.display, **self.wine_env),
                              capture_output=True, timeout=120)
        return proc.returncode, proc.stdout.decode("utf-8", errors="replace")

    def start_widget(self, search_host="127.0.0.1:9", env=None, wait=True, args=(), reset=True):
        exe = _program("DESKWATCH_EXE")
        e = {"DESKWATCH_SEARCH_HOST": search_host}
        if env:
            e.update(env)
        # Each test starts as a first run (no remembered place or settings) unless it says.
        if reset:
            subprocess.run(["wine", exe, "--reset"], env=dict(os.environ, DISPLAY=self.display,
                                                              **self.wine_env),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        err = open(os.path.join(self.tmp, "widget-%d.err" % len(self.procs)), "w+b")
        self.files.append(err)
        started = time.monotonic()
        proc = self.wine(exe, *args, env=e, stdout=subprocess.DEVNULL, stderr=err)
        w = WineWidget(self, proc, started)
        if wait:
            w.wait_shown()
        return w


class WineWidget:
    def __init__(self, desk, proc, started):
        self.desk = desk
        self.proc = proc
        self.started = started

    def ask(self, command):
        return self.desk.ask(command)

    def wait_shown(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.ask("find 500") == "ok":
                return
            if self.proc.poll() is not None:
                raise RuntimeError("the widget ended with %s" % self.proc.returncode)
        raise RuntimeError("no widget window within %s s" % timeout)

    def wait_exit(self, timeout=20):
        return self.proc.wait(timeout)

    def rect(self):
        return tuple(int(v) for v in self.ask("rect").split())

    def region(self):
        return self.ask("region")

    def in_region(self, x, y):
        return self.ask("inregion %d %d" % (x, y)) == "1"

    def alpha(self):
        return self.ask("alpha")

    def state(self):
        out = {}
        for pair in self.ask("state").split():
            k, _, v = pair.partition("=")
            out[k] = int(v) if re.fullmatch(r"-?\d+", v) and k != "alpha" else v
        return out

    def focus(self):
        return self.ask("focus")

    def text(self, name):
        return self.ask("text " + name)

    def tip(self, name):
        return self.ask("tip " + name)

    def watch_text(self, name, seconds):
        """The captions a control shows during `seconds`, each with the wall-clock time it was
        seen, asked every 20 ms (the driver has no notice of changes)."""
        seen = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.text(name)
            at = time.time()
            if not seen or seen[-1][0] != value:
                seen.append((value, at))
            time.sleep(0.02)
        return seen

    def controls(self):
        out = {}
        for line in self.ask("controls"):
            name, cls, rect = line.split("\t")
            out[name] = (cls, tuple(int(v) for v in rect.split()))
        return out

    def control_rect(self, name):
        return tuple(int(v) for v in self.ask("rectof " + name).split())

    def centre_of(self, name):
        x, y, w, h = self.control_rect(name)
        return x + w // 2, y + h // 2

    def click(self, name):
        x, y = self.centre_of(name)
        self.ask("click %d %d" % (x, y))

    def open_menu(self):
        """A right click on the face (SendInput); the open menu's items and checks
        ("name=1|0 ..."), or None when no menu opened."""
        x, y, _, _ = self.rect()
        self.ask("move %d %d" % (x + 170, y + 60))
        time.sleep(0.1)
        self.ask("rdown")
        time.sleep(0.05)
        self.ask("rup")
        return self.wait_for(lambda: (lambda m: m if m != "none" else None)(self.ask("menu")), 5)

    def raised_edge(self, name, timeout=3):
        """Rows of a button's light top edge and dark bottom edge, in its middle, once the
        pointer rests on it (None if no raised edge shows)."""
        x, y, bw, bh = self.control_rect(name)
        self.ask("move %d %d" % (x + bw // 2, y + bh // 2))

        def edge():
            img = self.desk.screenshot()
            rows = lambda colour, ys: next((i for i, py in enumerate(ys)
                                            if img.pixel(x + bw // 2, py) != colour), 0)
            top = rows((255, 255, 255), range(y, y + bh))
            bottom = rows((160, 160, 160), range(y + bh - 1, y - 1, -1))
            return (top, bottom) if top and bottom else None

        return self.wait_for(edge, timeout)

    def wait_for(self, predicate, timeout=5.0, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value or time.monotonic() >= deadline:
                return value
            time.sleep(interval)
