"""The widget at home on the desktop: its place and settings kept across runs in the state
file, --reset, hostile and off-screen state files, a drag off the screen pulled back, and the
window-manager manners (all workspaces, title, icon, stacking)."""

import os
import re
import subprocess
import time
import unittest

from deskwatch_e2e import Desktop, binary

WIDTH, HEIGHT = 340, 341
CENTRED = ((Desktop.WIDTH - WIDTH) // 2, (Desktop.HEIGHT - HEIGHT) // 2)


class Home(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)
        self.state_home = os.path.join(self.desk.tmp, "state")
        self.path = os.path.join(self.state_home, "deskwatch", "state")

    def read_state(self):
        if not os.path.exists(self.path):
            return None
        with open(self.path) as f:
            return dict(line.split("=", 1) for line in f.read().splitlines()
                        if "=" in line and not line.startswith("#"))

    def write_state(self, text):
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with open(self.path, "wb") as f:
            f.write(text)

    def quit(self, w):
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)

    def test_place_and_settings_survive_a_restart_and_reset_forgets_them(self):
        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[:2], CENTRED)
        self.quit(w)
        # A run that changes nothing writes nothing: the next start is still the first.
        self.assertIsNone(self.read_state())

        w = self.desk.start_widget()
        x, y, _, _ = w.geometry()
        # Dragged by the time label towards the bottom-left corner.
        tx, ty = w.centre_of("标签_time")
        self.desk.drag(tx, ty, 40 - x, (Desktop.HEIGHT - HEIGHT - 30) - y)
        moved = w.wait_for(lambda: (self.read_state() or {}).get("corner") == "bottom-left", 5)
        self.assertTrue(moved, self.read_state())
        place = w.geometry()[:2]
        self.assertEqual(place, (40, Desktop.HEIGHT - HEIGHT - 30))
        for _ in range(2):
            self.desk.click(*w.centre_of("超级按钮_时钟_增"))
        self.desk.click(*w.centre_of("超级按钮_透明度_降低"))
        self.assertTrue(w.wait_for(lambda: w.state()["alpha"] == "230"))
        saved = self.read_state()
        self.assertEqual((saved["refresh_minutes"], saved["transparency_level"]), ("4", "230"))
        self.assertEqual(os.stat(self.path).st_mode & 0o777, 0o600)
        self.quit(w)

        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[:2], place)
        state = w.state()
        self.assertEqual((state["refresh_minutes"], state["transparency_level"], state["alpha"],
                          state["weather_period_ms"]), (4, 230, "230", 240000))
        self.assertEqual(w.tip("超级按钮_时钟_增"), "增加时钟周期,当前:4分钟刷新一次")
        self.assertEqual(w.tip("超级按钮_时钟_减"), "降低时钟周期,当前:4分钟刷新一次")
        self.quit(w)

        r = subprocess.run([binary(), "--reset"], capture_output=True, timeout=10,
                           env=dict(os.environ, XDG_STATE_HOME=self.state_home))
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))
        self.assertFalse(os.path.exists(self.path))
        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[:2], CENTRED)
        state = w.state()
        self.assertEqual((state["refresh_minutes"], state["transparency_level"], state["alpha"]),
                         (2, 255, "none"))
        self.quit(w)

    def test_wrong_values_cost_only_themselves_and_an_off_screen_place_starts_centred(self):
        self.write_state(b"version=1\nrefresh_minutes=7\ntransparency_level=5\n"
                         b"stacking=above\nmonitor=screen\ncorner=top-left\n"
                         b"offset_x=30000\noffset_y=20\n")
        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[:2], CENTRED)
        state = w.state()
        self.assertEqual((state["refresh_minutes"], state["transparency_level"], state["alpha"]),
                         (7, 255, "none"))
        self.assertIn("_NET_WM_STATE_ABOVE", w.prop("_NET_WM_STATE"))
        self.quit(w)

        # A monitor that is not there: the same corner of the primary one.
        self.write_state(b"monitor=HDMI-9\ncorner=bottom-right\noffset_x=10\noffset_y=20\n")
        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[:2],
                         (Desktop.WIDTH - WIDTH - 10, Desktop.HEIGHT - HEIGHT - 20))
        self.quit(w)

        for hostile in (b"", b"\x00\xff" * 5000, b"refresh_minutes=" + b"9" * 100000,
                        b"version=99\nrefresh_minutes=7\n", b"refresh_minutes=-5"):
            self.write_state(hostile)
            w = self.desk.start_widget()
            self.assertEqual(w.geometry()[:2], CENTRED)
            self.assertEqual(w.state()["refresh_minutes"], 2)
            self.quit(w)

    def test_a_drag_that_leaves_too_little_on_screen_is_pulled_back(self):
        w = self.desk.start_widget()
        x, y, _, _ = w.geometry()
        # Held near the disc's left edge and pushed against the screen's right edge: only a
        # sliver of the disc would stay visible.
        self.desk.drag(x + 15, y + 170, Desktop.WIDTH - 2 - (x + 15), 0)
        self.assertTrue(w.wait_for(lambda: w.geometry()[0] == Desktop.WIDTH - WIDTH, 5),
                        w.geometry())
        self.assertEqual(self.read_state()["corner"], "top-right")
        self.assertEqual(self.read_state()["offset_x"], "0")
        self.quit(w)

    def test_window_manager_manners(self):
        w = self.desk.start_widget()
        self.assertEqual(w.prop("_NET_WM_DESKTOP"), "4294967295")
        self.assertEqual(w.prop("_NET_WM_NAME"), "deskwatch")
        self.assertEqual(w.prop("WM_NAME"), "deskwatch")
        icon = self.desk.run("xprop", "-id", str(w.window), "-notype", "32c", "_NET_WM_ICON")
        values = [int(v) for v in icon.split("=", 1)[1].replace(",", " ").split()]
        self.assertEqual(values[:2], [48, 48])
        self.assertEqual(len(values), 2 + 48 * 48)
        self.assertTrue(any(v >> 24 == 0 for v in values[2:]), "the icon keeps its transparency")
        self.assertTrue(any(v >> 24 == 255 for v in values[2:]))
        supported = self.desk.run("xprop", "-root", "_NET_SUPPORTED")
        if "_NET_WM_STATE_STICKY" in supported:
            self.assertIn("_NET_WM_STATE_STICKY", w.prop("_NET_WM_STATE"))
        # Still shown on another workspace.
        self.desk.run("xdotool", "set_desktop", "1")
        self.assertTrue(w.wait_for(lambda: "_NET_CURRENT_DESKTOP(CARDINAL) = 1" in
                                   self.desk.run("xprop", "-root", "_NET_CURRENT_DESKTOP")))
        time.sleep(0.3)
        self.assertIn("IsViewable", self.desk.run("xwininfo", "-id", str(w.window)))
        self.quit(w)


class Menu(unittest.TestCase):
    """The right-click menu, driven by real clicks and keys; its items are found by name like
    the controls."""

    def setUp(self):
        self.desk = Desktop.start(self)
        self.config = os.path.join(self.desk.tmp, "config")
        self.autostart = os.path.join(self.config, "autostart", "deskwatch.desktop")
        self.w = self.desk.start_widget(env={"XDG_CONFIG_HOME": self.config})

    def item(self, name):
        ids = self.desk.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name,
                            check=False).split()
        return int(ids[0]) if ids else None

    def open_by_click(self):
        x, y, _, _ = self.w.geometry()
        # Never the pointer's own place: a synced move there would wait for a motion that
        # does not come.
        self.nudge = 1 - getattr(self, "nudge", 0)
        self.desk.click(x + 170 + self.nudge, y + 290, 3)
        self.assertTrue(self.w.wait_for(lambda: self.item("菜单_退出")), "the menu did not open")

    def choose_by_click(self, name):
        self.open_by_click()
        item = self.item(name)
        self.assertEqual(self.w.prop("_DESKWATCH_TEXT", item), name.split("_", 1)[1])
        out = self.desk.run("xwininfo", "-id", str(item))
        gx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        gy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        self.desk.click(gx + 30, gy + 10)
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")), "the menu stayed")

    def checked(self, name):
        self.open_by_click()
        state = self.w.prop("_DESKWATCH_STATE", self.item(name))
        self.desk.key("Escape")
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")))
        return state == "checked"

    def wm_state(self):
        return self.w.prop("_NET_WM_STATE") or ""

    def test_keep_above_and_below_exclude_each_other_and_are_remembered(self):
        self.assertFalse(self.checked("菜单_总在最前") or self.checked("菜单_总在最后"))
        self.choose_by_click("菜单_总在最前")
        self.assertTrue(self.w.wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.wm_state()))
        self.assertTrue(self.checked("菜单_总在最前"))
        # By the keys: Down twice from nothing highlighted is the second item, keep below.
        self.open_by_click()
        self.desk.key("Down", "Down", "Return")
        self.assertTrue(self.w.wait_for(lambda: "_NET_WM_STATE_BELOW" in self.wm_state()))
        self.assertNotIn("_NET_WM_STATE_ABOVE", self.wm_state())
        self.assertEqual((self.checked("菜单_总在最前"), self.checked("菜单_总在最后")),
                         (False, True))
        self.desk.key("Escape")
        self.assertEqual(self.w.wait_exit(), 0)
        self.w = self.desk.start_widget(env={"XDG_CONFIG_HOME": self.config})
        self.assertIn("_NET_WM_STATE_BELOW", self.wm_state())
        self.assertTrue(self.checked("菜单_总在最后"))
        # Chosen again, it is unchecked: neither.
        self.choose_by_click("菜单_总在最后")
        self.assertTrue(self.w.wait_for(lambda: "_NET_WM_STATE_BELOW" not in self.wm_state()))

    def test_start_at_login_writes_and_removes_the_autostart_entry(self):
        self.choose_by_click("菜单_开机时启动")
        self.assertTrue(self.w.wait_for(lambda: os.path.exists(self.autostart)))
        with open(self.autostart) as f:
            entry = f.read()
        self.assertIn("[Desktop Entry]\nType=Application\n", entry)
        self.assertIn("Exec=" + os.path.realpath(binary()) + "\n", entry)
        self.assertTrue(self.checked("菜单_开机时启动"))
        self.choose_by_click("菜单_开机时启动")
        self.assertTrue(self.w.wait_for(lambda: not os.path.exists(self.autostart)))
        self.assertFalse(self.checked("菜单_开机时启动"))

    def test_the_opening_release_chooses_nothing_at_a_screen_edge(self):
        # In the bottom-right corner the menu is pushed back under the pointer: the release
        # of the right button that opened it lands on an item and must not choose it.
        x, y, _, _ = self.w.geometry()
        tx, ty = self.w.centre_of("标签_time")
        self.desk.drag(tx, ty, (Desktop.WIDTH - WIDTH) - x, (Desktop.HEIGHT - HEIGHT) - y)
        corner = (Desktop.WIDTH - WIDTH, Desktop.HEIGHT - HEIGHT)
        self.assertTrue(self.w.wait_for(lambda: self.w.geometry()[:2] == corner))
        self.desk.click(corner[0] + 250, corner[1] + 290, 3)
        self.assertTrue(self.w.wait_for(lambda: self.item("菜单_退出")))
        time.sleep(0.3)
        self.assertTrue(self.item("菜单_恢复默认"), "the menu closed")
        self.assertEqual(self.w.geometry()[:2], corner)
        self.desk.key("Escape")
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")))
        self.assertIsNone(self.w.proc.poll())

    def test_defaults_about_and_quit(self):
        x, y, _, _ = self.w.geometry()
        tx, ty = self.w.centre_of("标签_time")
        self.desk.drag(tx, ty, 100 - x, 50 - y)
        self.desk.click(*self.w.centre_of("超级按钮_时钟_增"))
        self.desk.click(*self.w.centre_of("超级按钮_透明度_降低"))
        self.assertTrue(self.w.wait_for(lambda: self.w.state()["alpha"] == "230"))
        self.assertEqual(self.w.geometry()[:2], (100, 50))
        self.choose_by_click("菜单_恢复默认")
        self.assertTrue(self.w.wait_for(lambda: self.w.geometry()[:2] == CENTRED))
        state = self.w.state()
        self.assertEqual((state["refresh_minutes"], state["transparency_level"], state["alpha"],
                          state["weather_period_ms"]), (2, 255, "255", 120000))
        self.assertEqual(self.w.text("超级按钮_时钟_增"), "天气↑")
        self.assertEqual(self.w.tip("超级按钮_时钟_增"), "增加时钟周期,当前:2分钟刷新一次")

        self.open_by_click()
        self.desk.key("Up", "Up", "Return")  # from the bottom: 退出, then 关于
        note = self.w.wait_for(lambda: self.w.prop("_DESKWATCH_NOTE"))
        self.assertIn("MIT", note)
        self.assertRegex(note, r"deskwatch \d+\.\d+")
        # The note stays until the next press on the widget (the middle button: a press that
        # neither drags the widget nor opens anything).
        time.sleep(0.3)
        self.assertEqual(self.w.prop("_DESKWATCH_NOTE"), note)
        self.desk.click(*self.w.centre_of("标签_time"), 2)
        self.assertTrue(self.w.wait_for(lambda: not self.w.prop("_DESKWATCH_NOTE")))

        self.open_by_click()
        self.desk.key("Up", "Return")
        self.assertEqual(self.w.wait_exit(), 0)


def nested_resizable_display(desk, width, height):
    """Xephyr inside the test's Xvfb, with openbox: a screen whose size xrandr can change
    while the widget runs (Xvfb's cannot)."""
    desk.start_x_server(["Xephyr", "-resizeable", "-retro", "-nolisten", "tcp",
                         "-screen", "%dx%d" % (width, height)])
    desk._start_openbox()


class ScreenChange(unittest.TestCase):
    def test_a_resolution_change_keeps_the_widget_in_its_corner(self):
        desk = Desktop.start(self, wm=False)
        nested_resizable_display(desk, 1024, 768)
        path = os.path.join(desk.tmp, "state", "deskwatch", "state")
        w = desk.start_widget()
        x, y, _, _ = w.geometry()
        tx, ty = w.centre_of("标签_time")
        desk.drag(tx, ty, (1024 - WIDTH - 20) - x, (768 - HEIGHT - 30) - y)
        self.assertTrue(w.wait_for(lambda: os.path.exists(path), 5))
        self.assertEqual(w.geometry()[:2], (1024 - WIDTH - 20, 768 - HEIGHT - 30))
        with open(path) as f:
            saved = f.read()
        self.assertIn("corner=bottom-right\noffset_x=20\noffset_y=30\n", saved)
        for width, height in ((1280, 1024), (800, 600), (1024, 768)):
            desk.run("xrandr", "-s", "%dx%d" % (width, height))
            expected = (width - WIDTH - 20, height - HEIGHT - 30)
            self.assertEqual(w.wait_for(lambda: w.geometry()[:2] == expected, 5) and
                             w.geometry()[:2], expected, (width, height))
        # Moving with the monitor is no move of the user's: the file is as it was.
        with open(path) as f:
            self.assertEqual(f.read(), saved)
        desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
