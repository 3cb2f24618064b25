"""The face's looks on X11: 深色 chosen from the real menu by real clicks paints the dark face
and the labels on it, says look=dark on the state line, and is remembered across a restart;
浅色 brings the described face back. 跟随系统 follows a settings portal on a private session
bus (dbus-daemon of the test's own, portal_standin.py), flipped while the widget runs; without
a session bus the face stays light."""

import os
import re
import time
import unittest

from deskwatch_e2e import Desktop
from portal_standin import Portal, PrivateBus

LIGHT_FACE, DARK_FACE = (223, 230, 240), (40, 44, 52)
# A plain spot of the face in the window (no mock-up, no control), and the time's label.
FACE_SPOT = (3 + 240, 3 + 222)
TIME = "标签_time"


def near(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class LooksTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)
        self.state_file = os.path.join(self.desk.tmp, "state", "deskwatch", "state")

    def start(self, env=None):
        self.w = self.desk.start_widget(env=env)
        return self.w

    def face(self):
        x, y, _, _ = self.w.geometry()
        return self.desk.screenshot().pixel(x + FACE_SPOT[0], y + FACE_SPOT[1])

    def label_ground(self):
        # The time label's top-left corner: its background, beside the digits.
        x, y, _, _ = self.w.control_rect(TIME)
        return self.desk.screenshot().pixel(x + 1, y + 1)

    def look(self):
        return (self.w.state() or {}).get("look")

    def shows(self, look, face):
        """The state line says the look and the screen shows its face, labels included."""
        return self.w.wait_for(lambda: self.look() == look and near(self.face(), face)
                               and near(self.label_ground(), face), 5)

    def item(self, name):
        ids = self.desk.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name,
                            check=False).split()
        return int(ids[0]) if ids else None

    def open_menu(self):
        x, y, _, _ = self.w.geometry()
        self.nudge = 1 - getattr(self, "nudge", 0)
        self.desk.click(x + 170 + self.nudge, y + 290, 3)
        self.assertTrue(self.w.wait_for(lambda: self.item("菜单_退出")), "the menu did not open")

    def click_item(self, name):
        out = self.desk.run("xwininfo", "-id", str(self.item(name)))
        gx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        gy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        self.desk.click(gx + 40, gy + 10)

    def choose(self, name):
        self.open_menu()
        self.click_item(name)
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")), "the menu stayed")

    def checks(self):
        self.open_menu()
        got = {n: self.w.prop("_DESKWATCH_STATE", self.item("菜单_" + n))
               for n in ("浅色", "深色", "跟随系统")}
        self.desk.key("Escape")
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")))
        return got

    def remembered(self):
        with open(self.state_file) as f:
            return f.read()

    def test_dark_from_the_menu_is_shown_and_remembered(self):
        self.start()
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.look(), self.face()))
        self.assertEqual(self.checks(), {"浅色": "checked", "深色": "unchecked",
                                         "跟随系统": "unchecked"})
        # The heading chooses nothing: the menu stays open.
        self.open_menu()
        self.click_item("菜单_外观")
        time.sleep(0.3)
        self.assertTrue(self.item("菜单_退出"), "a click on the heading closed the menu")
        self.desk.key("Escape")
        self.assertTrue(self.w.wait_for(lambda: not self.item("菜单_退出")))
        self.choose("菜单_深色")
        self.assertTrue(self.shows("dark", DARK_FACE), (self.look(), self.face()))
        self.assertIn("look=dark\n", self.remembered())
        self.assertEqual(self.checks()["深色"], "checked")
        self.desk.key("Escape")
        self.assertEqual(self.w.wait_exit(), 0)
        self.start()
        self.assertEqual(self.look(), "dark")
        self.assertTrue(near(self.face(), DARK_FACE), self.face())
        self.choose("菜单_浅色")
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.look(), self.face()))
        self.assertNotIn("look=", self.remembered())

    def test_follow_the_system_through_the_portal_while_running(self):
        bus = PrivateBus.start(self, self.desk.tmp)
        portal = Portal.start(self, bus, scheme=1)
        self.start({"DBUS_SESSION_BUS_ADDRESS": bus.address})
        # Not asked before it is chosen: the light face.
        self.assertTrue(self.shows("light", LIGHT_FACE))
        self.choose("菜单_跟随系统")
        self.assertTrue(self.shows("dark", DARK_FACE), (self.look(), self.face()))
        portal.set(2)  # prefer light
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.look(), self.face()))
        portal.set(1)
        self.assertTrue(self.shows("dark", DARK_FACE), (self.look(), self.face()))
        self.assertIn("look=system\n", self.remembered())
        # Remembered: the next start follows the system again, once its window is up.
        self.desk.key("Escape")
        self.assertEqual(self.w.wait_exit(), 0)
        self.start({"DBUS_SESSION_BUS_ADDRESS": bus.address})
        self.assertTrue(self.shows("dark", DARK_FACE), (self.look(), self.face()))
        self.assertEqual(self.checks()["跟随系统"], "checked")
        # A look chosen by hand stops following: the system's news changes nothing.
        self.choose("菜单_深色")
        portal.set(2)
        time.sleep(1)
        self.assertEqual(self.look(), "dark")

    def test_an_older_portal_without_read_one_is_asked_with_read(self):
        bus = PrivateBus.start(self, self.desk.tmp)
        Portal.start(self, bus, scheme=1, methods=("Read",))
        self.start({"DBUS_SESSION_BUS_ADDRESS": bus.address})
        self.choose("菜单_跟随系统")
        self.assertTrue(self.shows("dark", DARK_FACE), (self.look(), self.face()))

    def test_without_a_session_bus_following_the_system_is_the_light_face(self):
        self.start({"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.desk.tmp, "none"),
                    "XDG_RUNTIME_DIR": self.desk.tmp})
        self.choose("菜单_跟随系统")
        time.sleep(1)
        self.assertTrue(self.shows("light", LIGHT_FACE), (self.look(), self.face()))
        self.assertEqual(self.checks()["跟随系统"], "checked")
        self.assertIsNone(self.w.proc.poll())


if __name__ == "__main__":
    unittest.main()
