"""HiDPI: the whole widget at scale 2 (DESKWATCH_SCALE) and at the scale of the X resources'
Xft.dpi; window, shape and face drawn from the 2x artwork, names and texts unchanged; the
right-click menu, the tips and a pressed caption's shift at the same scale."""

import os
import re
import subprocess
import time
import unittest

from deskwatch_e2e import Desktop, HERE

ASSETS = os.path.join(HERE, "..", "..", "assets")
TIP_BACKGROUND = (255, 255, 225)  # the system's tooltip colour
EDGE_LIGHT, EDGE_DARK = (255, 255, 255), (160, 160, 160)  # a raised button's edges


def dark(p):
    return max(p) < 90


def resized_rgb(path, side):
    """The committed picture reduced to side x side by ImageMagick, as RGB rows."""
    out = subprocess.run(["convert", path, "-resize", "%dx%d" % (side, side), "-depth", "8",
                          "rgb:-"], capture_output=True, check=True, timeout=60).stdout
    return out


class Scale(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)

    def test_scale_two_doubles_the_window_the_shape_and_the_face(self):
        w = self.desk.start_widget(env={"DESKWATCH_SCALE": "2"})
        x, y, width, height = w.geometry()
        self.assertEqual((width, height), (680, 682))
        self.assertEqual(w.state()["scale"], 2.0)
        shape = self.desk.run("xwininfo", "-shape", "-id", str(w.window))
        extents = re.search(r"Window shape extents:\s+(\d+)x(\d+)", shape)
        self.assertIsNotNone(extents, shape)
        # The disc is 319 pixels across at scale 1 (the window is 340).
        self.assertEqual((int(extents.group(1)), int(extents.group(2))), (2 * 319, 2 * 319))
        # Names and texts are the layout's; places and sizes are twice theirs.
        self.assertEqual(w.text("超级按钮_时钟_增"), "天气↑")
        cx, cy, cw, ch = w.control_rect("标签_time")
        self.assertEqual((cx - x, cy - y, cw, ch), (2 * 3 + 2 * 112, 2 * 3 + 2 * 100, 224, 96))

        # The face where no control sits matches the 2x artwork reduced to fit the client area
        # (668 x 670 inside the 6-pixel frame: 668 square, one row down), not the 1x one
        # enlarged.
        img = self.desk.screenshot()
        side = 668
        expected2x = resized_rgb(os.path.join(ASSETS, "background-2x.png"), side)
        enlarged1x = resized_rgb(os.path.join(ASSETS, "background.png"), side)

        # Compared where the two renderings differ (edges of the ornaments, ticks and
        # dashes): there the screen must follow the 2x one.
        near = far = n = 0
        rx, ry, rw, rh = 140, 470, 380, 110  # the lower band of the face
        for py in range(ry, ry + rh):
            for px in range(rx, rx + rw):
                o = (py * side + px) * 3
                a, b = expected2x[o:o + 3], enlarged1x[o:o + 3]
                if sum(abs(a[i] - b[i]) for i in range(3)) <= 24:
                    continue
                got = img.pixel(x + 6 + px, y + 7 + py)
                near += sum(abs(got[i] - a[i]) for i in range(3))
                far += sum(abs(got[i] - b[i]) for i in range(3))
                n += 1
        self.assertGreater(n, 200)
        self.assertLess(near / n, 12, (near / n, far / n, n))
        self.assertLess(near, far / 2, (near / n, far / n, n))
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)

    def chrome_at(self, scale):
        """What the widget draws of its own at a scale, by real pointer input: the tip of a
        button (its coloured box and the box of its text, relative to the pointer), the
        caption's shift while the button is pressed, the menu's size and the box of an item's
        text."""
        w = self.desk.start_widget(env={"DESKWATCH_SCALE": str(scale)})
        self.assertTrue(w.wait_for(lambda: self.desk.run("xdotool", "getwindowfocus",
                                                         check=False).strip() == str(w.window)))
        button = w.control_rect("超级按钮_时钟_增")
        cx, cy = w.centre_of("超级按钮_时钟_增")
        self.desk.move_to(cx - 5, cy)
        self.desk.move_to(cx, cy)
        tip_area = (cx, cy, 700, 200)
        img = w.wait_for(lambda: (lambda i: i if i.bounds(
            tip_area, lambda p: p == TIP_BACKGROUND) else None)(self.desk.screenshot()), 5)
        self.assertTrue(img, "no tip at scale %s" % scale)
        # The tip is drawn once it shows; the caption is black while pointed at.
        time.sleep(0.2)
        img = self.desk.screenshot()
        tip = img.bounds(tip_area, lambda p: p == TIP_BACKGROUND)
        tip_text = img.bounds(tip, dark)
        resting = img.bounds(button, dark)
        self.assertIsNotNone(resting, "no caption while pointed at")
        # The raised edge: rows of its light top and its dark bottom, in the button's middle.
        bx, by, bw, bh = button
        top = next(i for i in range(bh) if img.pixel(bx + bw // 2, by + i) != EDGE_LIGHT)
        bottom = next(i for i in range(bh)
                      if img.pixel(bx + bw // 2, by + bh - 1 - i) != EDGE_DARK)

        self.desk.press(1)
        pressed = w.wait_for(lambda: (lambda b: b if b and b[1] != resting[1] else None)(
            self.desk.screenshot().bounds(button, dark)), 3)
        self.assertTrue(pressed, "the caption did not move while pressed")
        # Released away from the button: no click.
        self.desk.move_to(cx + int(150 * scale), cy - int(120 * scale))
        self.desk.release(1)

        x, y, _, _ = w.geometry()
        self.desk.click(x + int(170 * scale), y + int(290 * scale), 3)
        quit_item = w.wait_for(lambda: self.desk.run("xdotool", "search", "--onlyvisible",
                                                     "--name", "^菜单_退出$", check=False), 5)
        self.assertTrue(quit_item, "the menu did not open")
        out = self.desk.run("xwininfo", "-id", quit_item.split()[0])
        item = tuple(int(v) for v in re.findall(
            r"(?:Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out))
        menu = re.search(r"Parent window id: (0x[0-9a-f]+)", self.desk.run(
            "xwininfo", "-tree", "-id", quit_item.split()[0])).group(1)
        menu_size = tuple(int(v) for v in re.search(
            r"Width:\s+(\d+)\s+Height:\s+(\d+)", self.desk.run("xwininfo", "-id", menu),
            re.S).groups())
        item_text = self.desk.screenshot().bounds(item, dark)
        self.desk.key("Escape")
        self.assertTrue(w.wait_for(lambda: not self.desk.run(
            "xdotool", "search", "--onlyvisible", "--name", "^菜单_退出$", check=False).split()))
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)
        return {"tip": tip, "tip_from_pointer": (tip[0] - cx, tip[1] - cy),
                "tip_text": tip_text, "shift": pressed[1] - resting[1], "edge": (top, bottom),
                "menu": menu_size,
                "item": item[2:], "item_text": item_text}

    def test_menu_tips_and_pressed_captions_follow_the_scale(self):
        one, two = self.chrome_at(1), self.chrome_at(2)
        # Exact where the widget sets the lengths: the press shift, the menu and its items,
        # the tip's distance from the pointer (border included).
        self.assertEqual(one["shift"], 2)
        self.assertEqual(two["shift"], 4)
        self.assertEqual(one["edge"], (1, 1))
        self.assertEqual(two["edge"], (2, 2))
        self.assertEqual(one["menu"], (132, 244))  # ten items of 24 and a border of 2
        self.assertEqual(two["menu"], (264, 488))
        self.assertEqual(two["item"], tuple(2 * v for v in one["item"]))
        self.assertEqual(two["tip_from_pointer"], tuple(2 * v for v in one["tip_from_pointer"]))
        # Text is laid out by the font at twice the size: its boxes, and the tip around it,
        # are twice as large within two pixels of hinting.
        for key in ("tip", "tip_text", "item_text"):
            for a, b in zip(one[key][2:], two[key][2:]):
                self.assertLessEqual(abs(b - 2 * a), 2, (key, one[key], two[key]))

    def test_the_scale_comes_from_xft_dpi_unless_overridden(self):
        self.desk.run("xrdb", "-merge", input=b"Xft.dpi: 144\n")
        w = self.desk.start_widget()
        self.assertEqual(w.geometry()[2:], (510, 512))
        self.assertEqual(w.state()["scale"], 1.5)
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)
        w = self.desk.start_widget(env={"DESKWATCH_SCALE": "1"})
        self.assertEqual(w.geometry()[2:], (340, 341))
        self.assertEqual(w.state()["scale"], 1.0)
        self.desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
