"""HiDPI: the whole widget at scale 2 (DESKWATCH_SCALE) and at the scale of the X resources'
Xft.dpi; window, shape and face drawn from the 2x artwork, names and texts unchanged."""

import os
import re
import subprocess
import unittest

from deskwatch_e2e import Desktop, HERE

ASSETS = os.path.join(HERE, "..", "..", "assets")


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
