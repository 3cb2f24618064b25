"""The Windows installer under Wine: a silent install for the current user, the program
started from its Start-menu entry showing its face, and a silent uninstall that leaves
nothing of it behind, the state and the last weather it kept included."""

import os
import subprocess
import time
import unittest
import zipfile

from win32_e2e import WineDesktop

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\deskwatch"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
INSTALL_DIR = r"AppData\Local\Programs\deskwatch"
LINK = r"AppData\Roaming\Microsoft\Windows\Start Menu\Programs\deskwatch.lnk"
# The system's, not the program's: the temporary folders (checked apart for the copy the
# uninstaller runs from) and what WinINet keeps.
SYSTEM_OWNED = ("Temp", r"AppData\Local\Temp", r"AppData\Local\Microsoft\Windows\INetCache",
                r"AppData\Local\Microsoft\Windows\INetCookies",
                r"AppData\Local\Microsoft\Windows\History")


def _setup():
    path = os.environ.get("DESKWATCH_SETUP")
    if not path or not os.path.isfile(path):
        raise RuntimeError("DESKWATCH_SETUP must name the installer")
    return path


class InstallerTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        users = os.path.join(self.desk.prefix, "drive_c", "users")
        name = next(u for u in sorted(os.listdir(users)) if u != "Public")
        self.home = os.path.join(users, name)
        self.home_win = "C:\\users\\" + name
        # Other tests of this prefix leave the widget's state and may leave its Run value.
        self.reg("delete", RUN_KEY, "/v", "deskwatch", "/f", check=False)
        subprocess.run(["rm", "-rf", os.path.join(self.home, "AppData", "Roaming", "deskwatch")],
                       check=True)

    # -- helpers -------------------------------------------------------------------
    def unix(self, relative):
        return os.path.join(self.home, *relative.split("\\"))

    def win(self, relative):
        return self.home_win + "\\" + relative

    def wine(self, *argv, timeout=180):
        proc = self.desk.wine(*argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode("utf-8", "replace")

    def reg(self, *argv, check=True):
        code, out = self.wine("reg", *argv)
        if check and code != 0:
            raise AssertionError("reg %s: exit %d" % (" ".join(argv), code))
        return code, out

    def values(self, key):
        """The key's values as {name: data}, or None when the key is absent."""
        code, out = self.reg("query", key, check=False)
        if code != 0:
            return None
        values = {}
        for line in out.splitlines():
            parts = line.strip().split("    ")
            if len(parts) == 3 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2]
        return values

    def run_value(self):
        return (self.values(RUN_KEY) or {}).get("deskwatch")

    def snapshot(self):
        """Every file and folder of the user's profile, the system's own places left out."""
        out = set()
        for top, dirs, files in os.walk(self.home):
            rel = os.path.relpath(top, self.home).replace("/", "\\")
            if rel != "." and any(rel == s or rel.startswith(s + "\\") for s in SYSTEM_OWNED):
                dirs[:] = []
                continue
            for n in dirs + files:
                out.add(n if rel == "." else rel + "\\" + n)
        return out

    def install(self, *options):
        code, _ = self.wine(_setup(), "/S", *options)
        self.assertEqual(code, 0)

    def uninstaller_copies(self):
        out = set()
        for temp in ("Temp", r"AppData\Local\Temp"):
            if os.path.isdir(self.unix(temp)):
                out |= {temp + "\\" + n for n in os.listdir(self.unix(temp))
                        if n.startswith("~nsu")}
        return out

    def uninstall(self):
        """The uninstaller hands over to a copy of itself in %TEMP% and returns: wait for its
        work, and for that copy's folder to go too."""
        copies = self.uninstaller_copies()
        code, _ = self.wine(self.win(INSTALL_DIR + "\\uninstall.exe"), "/S")
        self.assertEqual(code, 0)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if (not os.path.exists(self.unix(INSTALL_DIR)) and
                    self.values(UNINSTALL_KEY) is None and self.uninstaller_copies() == copies):
                return
            time.sleep(0.5)
        self.fail("the uninstaller left %s after 120 s" % (
            self.uninstaller_copies() - copies or "its work undone"))

    # -- cases -----------------------------------------------------------------------
    def test_install_start_from_the_menu_and_uninstall_leave_nothing(self):
        before = self.snapshot()
        self.install("/AUTOSTART")

        # The files of the zip, and the uninstaller.
        with zipfile.ZipFile(os.environ["DESKWATCH_ZIP"]) as z:
            packed = {n.split("/", 1)[1].replace("/", "\\") for n in z.namelist()}
        added = self.snapshot() - before
        installed = {p[len(INSTALL_DIR) + 1:] for p in added if p.startswith(INSTALL_DIR + "\\")}
        self.assertEqual(installed, packed | {"uninstall.exe", "licenses"})
        self.assertIn(LINK, added)
        exe = self.win(INSTALL_DIR + "\\deskwatch.exe")
        self.assertEqual(self.run_value(), '"%s"' % exe)
        entry = self.values(UNINSTALL_KEY)
        self.assertEqual(entry["DisplayName"], "deskwatch")
        self.assertEqual(entry["InstallLocation"], self.win(INSTALL_DIR))
        self.assertEqual(entry["UninstallString"], '"%s"' % self.win(INSTALL_DIR + "\\uninstall.exe"))
        self.assertTrue(entry["QuietUninstallString"].endswith(" /S"))

        # Started the way the Start menu does, it shows its face: the window of its size, cut
        # to the disc, drawn inside the disc while the root's weave shows at the corners.
        start = self.desk.wine("start", "/unix", self.unix(LINK),
                               env={"DESKWATCH_SEARCH_HOST": "127.0.0.1:9"},
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start.wait(120)
        deadline = time.monotonic() + 60
        while self.desk.ask("find 500") != "ok":
            self.assertLess(time.monotonic(), deadline, "no widget window from the menu entry")
        x, y, w, h = (int(v) for v in self.desk.ask("rect").split())
        self.assertEqual((w, h), (340, 341))
        self.assertEqual(self.desk.ask("region").split()[0], "3")  # COMPLEXREGION
        time.sleep(1)
        shot = self.desk.screenshot()
        weave = {(0, 0, 0), (255, 255, 255)}
        inside = [shot.pixel(x + 170 + dx, y + 170 + dy) for dx in range(-60, 61, 6)
                  for dy in range(-60, 61, 6)]
        self.assertLess(sum(p in weave for p in inside), len(inside) // 4, "no face drawn")
        for cx, cy in ((x + 2, y + 2), (x + w - 3, y + 2), (x + 2, y + h - 3)):
            self.assertIn(shot.pixel(cx, cy), weave, "the window is not cut at its corners")
        self.assertEqual(self.desk.ask("text 标签_day1"), "by:brenok")

        # Beside its state the widget keeps the last weather it showed (and may have left a
        # replacement half-written): the uninstaller takes them all, folder and all.
        kept = self.unix(r"AppData\Roaming\deskwatch")
        os.makedirs(kept, exist_ok=True)
        for name in ("state", "weather", "weather.new4242"):
            if not os.path.exists(os.path.join(kept, name)):
                with open(os.path.join(kept, name), "w") as f:
                    f.write("version=1\n")

        # The uninstaller closes a running widget itself.
        self.uninstall()
        self.assertEqual(self.desk.ask("count"), "0")
        self.assertEqual(self.snapshot() - before, set())
        self.assertIsNone(self.run_value())
        self.assertIsNone(self.values(UNINSTALL_KEY))

    def test_start_with_windows_is_only_ever_this_copys(self):
        # Another copy of the widget (a portable one) starts with Windows: an install without
        # the choice and the uninstall leave its value alone.
        other = '"Z:%s"' % os.environ["DESKWATCH_EXE"].replace("/", "\\")
        self.reg("add", RUN_KEY, "/v", "deskwatch", "/t", "REG_SZ", "/d", other, "/f")
        self.install()
        self.assertEqual(self.run_value(), other)
        self.uninstall()
        self.assertEqual(self.run_value(), other)
        self.reg("delete", RUN_KEY, "/v", "deskwatch", "/f")


if __name__ == "__main__":
    unittest.main()
