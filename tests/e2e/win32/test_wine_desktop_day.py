"""The widget through a desktop day on Windows (under Wine): it steps aside for a fullscreen
program on its monitor (no longer topmost, its animation paused) and comes back as it was,
and the system's word that the clock, the zone or the formats changed, or that it woke from
sleep, leaves it ticking."""

import glob
import os
import time
import unittest

from win32_e2e import WineDesktop

SECONDS = "标签_time1"
KEEP_ABOVE = "菜单_总在最前"


def cpu_ns(pid):
    """The CPU time of all the process's threads so far (the scheduler's count, in ns)."""
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total


def read(path):
    with open(path) as f:
        return f.read()


def start_kept_above(desk):
    """The widget kept above by the user's choice, remembered from an earlier run."""
    path = desk.state_file()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("stacking=above\n")
    return desk.start_widget(reset=False)


class StepAsideTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        self.w = start_kept_above(self.desk)
        self.sw, self.sh = (int(v) for v in self.desk.ask("screen").split())

    def cpu_over(self, seconds):
        before = cpu_ns(self.w.proc.pid)
        time.sleep(seconds)
        return cpu_ns(self.w.proc.pid) - before

    def topmost_becomes(self, value):
        return self.w.wait_for(lambda: self.desk.ask("topmost") == value, 3)

    def keep_above_checked(self):
        """The menu's check of 总在最前, opened by a right click on the face and closed."""
        desk = self.desk
        items = self.w.open_menu()
        self.assertTrue(items, "no menu opened")
        desk.key("esc")
        self.assertTrue(self.w.wait_for(lambda: desk.ask("menu") == "none", 5))
        return dict(item.split("=") for item in items.split())[KEEP_ABOVE]

    def test_a_fullscreen_window_in_front_on_its_monitor_and_back(self):
        w, desk, sw, sh = self.w, self.desk, self.sw, self.sh
        self.assertTrue(self.topmost_becomes("1"))
        saved = read(desk.state_file())
        time.sleep(2)  # past the start's own work
        shown = self.cpu_over(3)
        cases = [
            ("covers the monitor", (0, 0, sw, sh), True),
            ("reaches past the monitor", (-20, -20, sw + 40, sh + 40), True),
            ("leaves a taskbar's height", (0, 0, sw, sh - 40), False),
            ("a small window", (100, 100, 400, 300), False),
        ]
        for name, rect, aside in cases:
            with self.subTest(name):
                self.assertEqual(desk.ask("popup %d %d %d %d" % rect), "ok")
                if aside:
                    self.assertTrue(self.topmost_becomes("0"), "still topmost")
                    # Behind the fullscreen window, and its animation stands still.
                    self.assertTrue(w.wait_for(lambda: desk.ask("above popup") == "0", 2),
                                    "still above the fullscreen window")
                    aside_cpu = self.cpu_over(3)
                    self.assertLess(aside_cpu, shown / 3,
                                    "CPU %d ns aside, %d ns shown" % (aside_cpu, shown))
                else:
                    time.sleep(2)  # two looks at the window in front
                    self.assertEqual(desk.ask("topmost"), "1")
                self.assertEqual(desk.ask("closepopup"), "ok")
                self.assertTrue(self.topmost_becomes("1"), "not topmost again")
                # Back as it was: the clock caught up at once, the astronaut moves on.
                self.assertTrue(w.wait_for(lambda: w.text(SECONDS) == time.strftime("%S"), 2))
                self.assertGreater(self.cpu_over(2), shown / 6)
        # The choice was never touched: the menu still checks it, the file is as it was.
        self.assertEqual(self.keep_above_checked(), "1")
        self.assertEqual(read(desk.state_file()), saved)


class TwoMonitorsTest(unittest.TestCase):
    def test_only_a_fullscreen_window_on_its_own_monitor_steps_it_aside(self):
        desk = WineDesktop.start(self, wm=False)
        desk.two_monitors(640, 480)
        w = start_kept_above(desk)
        self.assertEqual(desk.ask("monitors"), "0 0 640 480, 640 0 640 480")
        x, y, _, _ = w.rect()
        self.assertLess(x + 340, 640, "the widget is not on the first monitor")
        self.assertTrue(w.wait_for(lambda: desk.ask("topmost") == "1", 3))
        for name, rect, aside in (("the other monitor", (640, 0, 640, 480), False),
                                  ("its own monitor", (0, 0, 640, 480), True)):
            with self.subTest(name):
                self.assertEqual(desk.ask("popup %d %d %d %d" % rect), "ok")
                if aside:
                    self.assertTrue(w.wait_for(lambda: desk.ask("topmost") == "0", 3))
                else:
                    time.sleep(2)  # two looks at the window in front
                    self.assertEqual(desk.ask("topmost"), "1")
                desk.ask("closepopup")
                self.assertTrue(w.wait_for(lambda: desk.ask("topmost") == "1", 3))


class ClockNewsTest(unittest.TestCase):
    def test_the_clock_keeps_ticking_through_the_systems_clock_news(self):
        desk = WineDesktop.start(self)
        w = desk.start_widget()
        for news in ("broadcast time", "broadcast zone", "broadcast intl", "broadcast settings",
                     "post resume"):
            with self.subTest(news):
                self.assertEqual(desk.ask(news), "ok")
                # Twice, a second apart: ticking on, not just drawn once.
                for _ in range(2):
                    self.assertTrue(
                        w.wait_for(lambda: w.text(SECONDS) == time.strftime("%S"), 2),
                        "%s: %s at %s" % (news, w.text(SECONDS), time.strftime("%S")))
                    time.sleep(1)
                self.assertIsNone(w.proc.poll())
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)


class DesktopOwnerTest(unittest.TestCase):
    """Kept at the bottom, the widget belongs to the shell's desktop window, so "Show
    desktop" leaves it on the wallpaper; Wine has no such window unless the driver makes one."""

    def test_kept_below_it_belongs_to_the_desktop_and_follows_a_new_one(self):
        desk = WineDesktop.start(self)
        made = desk.ask("desktop")
        self.assertIn(made, ("made", "exists"))
        path = desk.state_file()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("stacking=below\n")
        w = desk.start_widget(reset=False)
        self.assertEqual(desk.ask("owner"), "Progman")
        if made == "made":
            # The shell goes (Explorer ends): the widget lives on; the new shell's desktop
            # takes it again when the shell says it made it.
            self.assertEqual(desk.ask("closedesktop"), "ok")
            self.assertTrue(w.wait_for(lambda: desk.ask("owner") != "Progman", 3))
            self.assertIsNone(w.proc.poll())
            self.assertTrue(w.wait_for(lambda: w.text(SECONDS) == time.strftime("%S"), 2))
            self.assertEqual(desk.ask("desktop"), "made")
            self.assertEqual(desk.ask("broadcast taskbar"), "ok")
            self.assertTrue(w.wait_for(lambda: desk.ask("owner") == "Progman", 3))
        # Neither above nor below: its own invisible owner again, off the taskbar.
        self.assertTrue(w.open_menu(), "no menu opened")
        self.assertEqual(desk.ask("choose 菜单_总在最后"), "ok")
        self.assertTrue(w.wait_for(lambda: desk.ask("owner") == "deskwatch.owner", 3),
                        desk.ask("owner"))
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
