"""The widget at home on Windows (under Wine): the remembered place and settings, the
right-click menu and what its items do to the window and the registry, the scale from the
display's DPI and a change of it, a change of the screen, a locked session."""

import os
import sys
import time
import unittest

from win32_e2e import WineDesktop

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from test_home import nested_resizable_display  # noqa: E402

UP = "超级按钮_时钟_增"
ALPHA_DOWN = "超级按钮_透明度_降低"
TIME, SECONDS = "标签_time", "标签_time1"
W, H = WineDesktop.WIDTH, WineDesktop.HEIGHT
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
MENU = ["菜单_总在最前", "菜单_总在最后", "菜单_开机时启动", "菜单_外观", "菜单_浅色", "菜单_深色",
        "菜单_跟随系统", "菜单_恢复默认", "菜单_关于", "菜单_退出"]


def read(path):
    with open(path) as f:
        return f.read()


def wait_state(test, w, **expected):
    ok = w.wait_for(lambda: all(w.state().get(k) == v for k, v in expected.items()), 5)
    test.assertTrue(ok, "state %s, wanted %s" % (w.state(), expected))


class RememberedTest(unittest.TestCase):
    def test_place_and_settings_survive_a_restart_and_reset_forgets_them(self):
        desk = WineDesktop.start(self)
        path = desk.state_file()
        w = desk.start_widget()
        self.assertFalse(os.path.exists(path))  # a first run that changed nothing wrote nothing
        x0, y0, _, _ = w.rect()
        # A drag of the face is the window manager's (see test_wine_widget): X input.
        desk.drag(x0 + 170, y0 + 60, -200, -150)
        self.assertTrue(w.wait_for(lambda: w.rect()[:2] == (x0 - 200, y0 - 150), 3), w.rect())
        w.click(UP)
        w.click(UP)
        w.click(ALPHA_DOWN)
        wait_state(self, w, refresh_minutes=4, transparency_level=230)
        self.assertTrue(w.wait_for(lambda: "transparency_level=230" in read(path)
                                   if os.path.exists(path) else False, 5))
        saved = read(path)
        self.assertIn("refresh_minutes=4\n", saved)
        self.assertIn("monitor=", saved)
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)

        w = desk.start_widget(reset=False)
        self.assertEqual(w.rect(), (x0 - 200, y0 - 150, 340, 341))
        wait_state(self, w, refresh_minutes=4, transparency_level=230, alpha="230")
        self.assertEqual(w.alpha(), "230")
        self.assertEqual(w.tip(UP), "增加时钟周期,当前:4分钟刷新一次")
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)

        # --reset forgets it: the next start is the described one.
        w = desk.start_widget()
        self.assertFalse(os.path.exists(path))
        self.assertEqual(w.rect(), ((W - 340) // 2, (H - 341) // 2, 340, 341))
        wait_state(self, w, refresh_minutes=2, transparency_level=255, alpha="none")


class MenuTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        self.desk.reg("delete", RUN_KEY, "/v", "deskwatch", "/f")
        self.w = self.desk.start_widget()
        self.x0, self.y0, _, _ = self.w.rect()

    def open_menu(self):
        """A right click on the face (SendInput); the open menu's items and checks."""
        desk = self.desk
        items = self.w.open_menu()
        self.assertTrue(items, "no menu opened")
        # The menu opened under the pointer, which may highlight an item as it shows: the
        # pointer leaves it, so the keys alone choose.
        desk.ask("move %d %d" % (self.x0 + 20, self.y0 + 170))
        time.sleep(0.3)
        return dict(item.split("=") for item in items.split())

    def choose(self, name):
        self.open_menu()
        self.assertEqual(self.desk.ask("choose " + name), "ok")
        last = []

        def closed():
            if self.w.proc.poll() is not None:
                return True  # 退出 may end the widget, menu and all, before we look
            last[:] = [self.desk.ask("menu")]
            return last[0] == "none"

        self.assertTrue(self.w.wait_for(closed, 5), "the menu stayed open: %s" % last)

    def test_items_in_order_with_their_checks(self):
        items = self.open_menu()
        self.assertEqual(list(items), MENU)
        # Only the look shown at a first start is checked: the light one.
        self.assertEqual({k for k, v in items.items() if v == "1"}, {"菜单_浅色"})
        # The arrows move the highlight down the items, and it is published.
        self.desk.key("down")
        first = self.w.wait_for(lambda: self.desk.ask("menuitem") or None, 3)
        self.assertIn(first, MENU[:-1])
        self.desk.key("down")
        following = MENU[MENU.index(first) + 1]
        self.assertTrue(self.w.wait_for(lambda: self.desk.ask("menuitem") == following, 3))
        self.desk.key("esc")  # closes the menu, not the widget
        self.assertTrue(self.w.wait_for(lambda: self.desk.ask("menu") == "none", 5))
        self.assertIsNone(self.w.proc.poll())

    def test_keep_above_is_topmost_and_remembered(self):
        w, desk = self.w, self.desk
        self.assertEqual(desk.ask("topmost"), "0")
        self.choose("菜单_总在最前")
        self.assertTrue(w.wait_for(lambda: desk.ask("topmost") == "1", 3))
        self.assertEqual(self.open_menu()["菜单_总在最前"], "1")
        desk.key("esc")
        self.assertIn("stacking=above\n", read(desk.state_file()))
        # Keep below ends keep above.
        self.choose("菜单_总在最后")
        self.assertTrue(w.wait_for(lambda: desk.ask("topmost") == "0", 3))
        checks = self.open_menu()
        self.assertEqual((checks["菜单_总在最前"], checks["菜单_总在最后"]), ("0", "1"))
        desk.key("esc")
        self.assertIn("stacking=below\n", read(desk.state_file()))

    def test_keep_below_stays_under_another_window_when_clicked(self):
        w, desk = self.w, self.desk
        bx, by = w.centre_of(UP)
        # Another program's window over the half of the disc away from the clicked button.
        left = bx > self.x0 + 170
        cx = self.x0 - 100 if left else self.x0 + 240
        self.assertEqual(desk.ask("cover %d %d 200 100" % (cx, self.y0 + 120)), "ok")
        px, py = (self.x0 + 70 if left else self.x0 + 270), self.y0 + 170  # inside both

        def covered():
            return desk.screenshot().pixel(px, py) == (255, 0, 0)

        desk.ask("activatecover")
        self.assertTrue(w.wait_for(covered, 3))
        # By default a click on the widget brings it over the other window, on the screen and
        # in the system's z-order (a click at the X server: the window manager raises it).
        desk.click(bx, by)
        self.assertTrue(w.wait_for(lambda: desk.ask("above") == "1" and not covered(), 3))
        desk.ask("activatecover")
        self.assertTrue(w.wait_for(lambda: desk.ask("above") == "0" and covered(), 5))
        # Kept below, it stays under it in the z-order when raised or clicked (SendInput: the
        # system activates it). A raise by the window manager is beyond it under Wine, which
        # never lowers an X window under another.
        self.choose("菜单_总在最后")
        self.assertTrue(w.wait_for(lambda: desk.ask("above") == "0", 5))
        desk.ask("raise")
        w.click(UP)
        wait_state(self, w, refresh_minutes=4)  # both clicks went to the button: 2 → 4
        self.assertEqual(desk.ask("foreground"), "1")
        time.sleep(0.5)
        self.assertEqual(desk.ask("above"), "0")
        self.assertTrue(covered())

    def test_start_at_login_writes_and_removes_the_run_value(self):
        w, desk = self.w, self.desk
        self.assertNotEqual(desk.reg("query", RUN_KEY, "/v", "deskwatch")[0], 0)
        self.choose("菜单_开机时启动")
        code, out = desk.reg("query", RUN_KEY, "/v", "deskwatch")
        self.assertEqual(code, 0, out)
        self.assertRegex(out, r'deskwatch\s+REG_SZ\s+"[A-Za-z]:\\.*deskwatch\.exe"')
        self.assertEqual(self.open_menu()["菜单_开机时启动"], "1")
        desk.key("esc")
        self.choose("菜单_开机时启动")
        self.assertNotEqual(desk.reg("query", RUN_KEY, "/v", "deskwatch")[0], 0)
        self.assertIsNone(w.proc.poll())

    def test_about_shows_a_note_until_the_next_press(self):
        w, desk = self.w, self.desk
        self.choose("菜单_关于")
        note = w.wait_for(lambda: desk.ask("note"), 3)
        self.assertIn("MIT", note or "")
        time.sleep(0.3)
        self.assertEqual(desk.ask("note"), note)
        w.click(TIME)
        self.assertTrue(w.wait_for(lambda: desk.ask("note") == "", 3))

    def test_quit_ends_with_exit_code_0(self):
        self.choose("菜单_退出")
        self.assertEqual(self.w.wait_exit(), 0)


def relative(controls, rect):
    """Each control's place in the window and its size."""
    x, y, _, _ = rect
    return {n: (r[0] - x, r[1] - y, r[2], r[3]) for n, (_, r) in controls.items()}


class ScaleTest(unittest.TestCase):
    def check_disc(self, w, side):
        kind, count, bx, by, bw, bh = (int(v) for v in w.region().split())
        self.assertEqual(kind, 3)
        self.assertTrue(bw > side * 0.8 and bh > side * 0.8 and bw <= side and bh <= side,
                        (bw, bh))
        self.assertTrue(w.in_region(side // 2, side // 2))
        for corner in ((4, 4), (side - 4, 4), (4, side - 4), (side - 4, side - 4)):
            self.assertFalse(w.in_region(*corner), corner)

    def test_at_192_dpi_the_widget_is_drawn_twice_the_size(self):
        desk = WineDesktop.start(self)
        self.assertEqual(desk.reg("add", DESKTOP_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
                                  "/d", "192", "/f")[0], 0)
        self.addCleanup(desk.reg, "delete", DESKTOP_KEY, "/v", "LogPixels", "/f")
        w = desk.start_widget()
        self.assertEqual(w.rect(), ((W - 680) // 2, (H - 682) // 2, 680, 682))
        self.check_disc(w, 680)
        wait_state(self, w, scale=2)
        self.assertEqual(w.text("标签_day1"), "by:brenok")
        controls = w.controls()
        self.assertEqual(len(controls), 14)
        self.assertEqual(controls[UP][1][2:], (112, 48))  # 56 × 24 at scale 1
        self.assertEqual(w.raised_edge(UP), (2, 2))  # 1 px at scale 1
        if os.environ.get("DESKWATCH_SHOT_DIR"):
            desk.run("import", "-window", "root",
                     os.path.join(os.environ["DESKWATCH_SHOT_DIR"], "wine-192dpi.png"))

    def test_a_change_of_dpi_rescales_at_once(self):
        # Wine on one Xvfb screen never changes the DPI: the message is posted, as the system
        # sends it when the window reaches a monitor of another setting (without the
        # suggested rectangle, which another process cannot hand over).
        desk = WineDesktop.start(self)
        w = desk.start_widget()
        self.assertTrue(w.wait_for(lambda: desk.ask("foreground") == "1", 5))
        w.click(ALPHA_DOWN)
        wait_state(self, w, transparency_level=230, scale=1)
        rect = w.rect()
        small = relative(w.controls(), rect)
        desk.ask("post dpi 192")
        self.assertTrue(w.wait_for(lambda: w.rect()[2:] == (680, 682), 5), w.rect())
        wait_state(self, w, scale=2, transparency_level=230, alpha="230")
        large_rect = w.rect()
        # Around the same centre.
        self.assertEqual((large_rect[0], large_rect[1]), (rect[0] - 170, rect[1] - 170))
        self.check_disc(w, 680)
        large = relative(w.controls(), large_rect)
        frame = large[TIME][0] - 2 * small[TIME][0]  # the system's frame, not the layout's
        for name, (x, y, cw, ch) in small.items():
            self.assertEqual(large[name][2:], (cw * 2, ch * 2), name)
            self.assertEqual(large[name][0] - 2 * x, frame, name)
        self.assertEqual(w.alpha(), "230")
        self.assertEqual(w.text(ALPHA_DOWN), "透明度↓")
        self.assertTrue(w.wait_for(lambda: w.text(SECONDS) == time.strftime("%S"), 3))
        desk.ask("post dpi 96")
        self.assertTrue(w.wait_for(lambda: w.rect() == rect, 5), w.rect())
        self.assertEqual(relative(w.controls(), w.rect()), small)
        self.check_disc(w, 340)
        wait_state(self, w, scale=1)


class ScreenTest(unittest.TestCase):
    def test_a_resolution_change_keeps_the_widget_in_its_corner(self):
        # A screen whose size changes while the widget runs: Xephyr in the test's Xvfb.
        desk = WineDesktop.start(self, wm=False)
        nested_resizable_display(desk, 1024, 768)
        w = desk.start_widget()
        path = desk.state_file()
        x, y, _, _ = w.rect()
        target = (1024 - 340 - 20, 768 - 341 - 30)
        desk.drag(x + 170, y + 60, target[0] - x, target[1] - y)
        self.assertTrue(w.wait_for(lambda: w.rect()[:2] == target, 5), w.rect())
        self.assertTrue(w.wait_for(lambda: os.path.exists(path), 5))
        saved = read(path)
        self.assertIn("corner=bottom-right\noffset_x=20\noffset_y=30\n", saved)
        for width, height in ((1280, 1024), (800, 600), (1024, 768)):
            desk.run("xrandr", "-s", "%dx%d" % (width, height))
            # Wine 8 sees the new size (its monitors follow RandR) but sends no
            # WM_DISPLAYCHANGE for a change it did not make: the driver posts it.
            self.assertTrue(w.wait_for(lambda: desk.ask("screen") == "%d %d" % (width, height),
                                       10), desk.ask("screen"))
            desk.ask("post display")
            expected = (width - 340 - 20, height - 341 - 30)
            self.assertTrue(w.wait_for(lambda: w.rect()[:2] == expected, 10),
                            (w.rect(), (width, height)))
        # Moving with the screen is no move of the user's: the file is as it was.
        self.assertEqual(read(path), saved)
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)


class LockTest(unittest.TestCase):
    def test_the_animation_pauses_while_the_session_is_locked(self):
        # Wine never locks a session: the notification is posted as the system would send it.
        desk = WineDesktop.start(self)
        w = desk.start_widget()
        x, y, bw, bh = w.control_rect("图片框1")

        def frame():
            img = desk.screenshot()
            return tuple(img.pixel(x + i, y + j) for i in range(0, bw, 3) for j in range(0, bh, 3))

        first = frame()
        self.assertTrue(w.wait_for(lambda: frame() != first, 3), "the astronaut does not move")
        desk.ask("post lock")
        time.sleep(0.5)
        still = frame()
        for _ in range(4):
            time.sleep(0.3)
            self.assertEqual(frame(), still)
        desk.ask("post unlock")
        self.assertTrue(w.wait_for(lambda: frame() != still, 3), "the astronaut stays still")
        # The clock caught up at once.
        self.assertTrue(w.wait_for(lambda: w.text(SECONDS) == time.strftime("%S"), 2))


if __name__ == "__main__":
    unittest.main()
