"""The face's looks on Windows (under Wine): 深色 chosen from the system's menu by a real click
paints the dark face and says look=dark, remembered across a restart; 跟随系统 follows the
current user's AppsUseLightTheme, changed with `wine reg add` while the widget runs."""

import os
import time
import unittest

from win32_e2e import WineDesktop

PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
LIGHT_FACE, DARK_FACE = (223, 230, 240), (40, 44, 52)
FACE_SPOT = (3 + 240, 3 + 222)  # a plain spot of the face, in the window


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class WineLooksTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        self.addCleanup(self.desk.reg, "delete", PERSONALIZE, "/v", "AppsUseLightTheme", "/f")

    def face(self):
        x, y, _, _ = self.w.rect()
        return self.desk.screenshot().pixel(x + FACE_SPOT[0], y + FACE_SPOT[1])

    def shows(self, look, face, timeout=8):
        return self.w.wait_for(lambda: self.w.state().get("look") == look
                               and near(self.face(), face), timeout)

    def choose(self, name):
        x, y, _, _ = self.w.rect()
        self.assertTrue(self.w.open_menu(), "no menu opened")
        self.desk.ask("move %d %d" % (x + 20, y + 170))
        time.sleep(0.3)
        self.assertEqual(self.desk.ask("choose " + name), "ok")
        self.assertTrue(self.w.wait_for(lambda: self.desk.ask("menu") == "none", 5))

    def light_theme(self, value):
        code, out = self.desk.reg("add", PERSONALIZE, "/v", "AppsUseLightTheme", "/t",
                                  "REG_DWORD", "/d", str(value), "/f")
        self.assertEqual(code, 0, out)

    def test_dark_from_the_menu_is_shown_and_remembered(self):
        self.w = self.desk.start_widget()
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.w.state(), self.face()))
        self.choose("菜单_深色")
        self.assertTrue(self.shows("dark", DARK_FACE), (self.w.state(), self.face()))
        with open(self.desk.state_file()) as f:
            self.assertIn("look=dark\n", f.read())
        checks = dict(i.split("=") for i in self.w.open_menu().split())
        self.desk.key("esc")
        self.assertEqual((checks["菜单_浅色"], checks["菜单_深色"]), ("0", "1"))
        self.desk.key("esc")
        self.assertEqual(self.w.wait_exit(), 0)
        self.w = self.desk.start_widget(reset=False)
        self.assertTrue(self.shows("dark", DARK_FACE), (self.w.state(), self.face()))

    def test_follow_the_system_as_its_registry_value_changes(self):
        self.light_theme(1)
        self.w = self.desk.start_widget()
        self.choose("菜单_跟随系统")
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.w.state(), self.face()))
        self.light_theme(0)
        self.assertTrue(self.shows("dark", DARK_FACE), (self.w.state(), self.face()))
        self.light_theme(1)
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.w.state(), self.face()))
        with open(self.desk.state_file()) as f:
            self.assertIn("look=system\n", f.read())


if __name__ == "__main__":
    unittest.main()
