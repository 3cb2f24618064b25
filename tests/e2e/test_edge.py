"""The window's round edge over a checkered wallpaper: blended with what lies below while a
compositor runs (also at half opacity), cut to whole pixels without one, and following a
compositor that starts or stops while the widget runs."""

import math
import os
import subprocess
import time
import unittest

from deskwatch_e2e import Desktop, HERE

SIDE = 8  # the wallpaper's squares
# Two colours far from grey, so a mix with the watch's grey ring is told from the ring itself.
LIGHT, DARK = (0xF5, 0xE6, 0x8C), (0x1E, 0x5A, 0xA0)
RING = 68  # the watch's dark ring, which the disc's edge is made of: grey, never darker
DARK_RING = (20, 22, 26)  # the dark look's ring
CLICKS_TO_HALF = 5  # 透明度↓ from 255 in steps of 25: 130, about half


def coverage_pixels():
    """The committed 1x coverage picture (340 x 340, a byte a pixel), through ImageMagick."""
    path = os.path.join(HERE, "..", "..", "assets", "coverage.png")
    return subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True,
                          check=True, timeout=60).stdout


def wallpaper(x, y):
    return LIGHT if (x // SIDE + y // SIDE) % 2 == 0 else DARK


def grey_share(p, bg):
    """How much of pixel p is a grey laid over the wallpaper colour bg, and that grey: p is
    bg + t * (grey - bg). None when p is no such mix (another colour)."""
    # Across channels a grey adds the same to each: the channels' spread is bg's, shrunk.
    a, b = max(((c, d) for c in range(3) for d in range(3)), key=lambda cd: bg[cd[0]] - bg[cd[1]])
    t = 1 - (p[a] - p[b]) / (bg[a] - bg[b])
    if t < 0.02:
        return 0.0, None
    greys = [(p[c] - (1 - t) * bg[c]) / t for c in range(3)]
    if max(greys) - min(greys) > 3 / t + 4:
        return None
    return t, sum(greys) / 3


class Edge:
    """What a screenshot shows around the disc of a window at (x, y), scale `scale`."""

    def __init__(self, img, rect, scale=1.0):
        self.img, (self.x, self.y, self.w, self.h) = img, rect
        self.cx, self.cy, self.r = 172.5 * scale, 175.5 * scale, 159.5 * scale
        self.margin = 1.0 * scale  # how far beyond the circle a pixel may be partly covered

    def distance(self, i, j):
        return math.hypot(i + 0.5 - self.cx, j + 0.5 - self.cy) - self.r

    def outside_not_wallpaper(self):
        """Pixels clear of the circle (corners, frame) that do not show the wallpaper as it
        is: a dark fringe, a corner of the window, anything the window leaves there."""
        wrong = []
        for j in range(self.h):
            for i in range(self.w):
                at = (self.x + i, self.y + j)
                p, bg = self.img.pixel(*at), wallpaper(*at)
                if p != bg and self.distance(i, j) > self.margin + 0.5:
                    wrong.append((at, p, bg))
        return wrong

    def rim(self, opacity=1.0, darkest=RING):
        """The pixels on the circle by what lies below them: how many are a mix of the watch's
        grey and the wallpaper ("blended"), and those that are neither such a mix, nor the
        wallpaper, nor the watch's own grey ("foreign": darker than the ring, another colour).
        """
        seen = {LIGHT: {"blended": 0, "foreign": []}, DARK: {"blended": 0, "foreign": []}}
        for j in range(self.h):
            for i in range(self.w):
                if abs(self.distance(i, j)) >= 0.5:
                    continue
                at = (self.x + i, self.y + j)
                p, bg = self.img.pixel(*at), wallpaper(*at)
                mix = grey_share(p, bg)
                # A faint mix tells little of its grey (the screen's rounding, magnified); the
                # dark look's ring is a little blue, which reads as a share a little above 1.
                if mix is None or mix[0] > opacity + 0.08 or \
                        (mix[0] > 0.2 and mix[1] < darkest - 8):
                    seen[bg]["foreign"].append((at, p, bg))
                elif 0.05 < mix[0] < opacity - 0.05:
                    seen[bg]["blended"] += 1
        return seen


class EdgeTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)
        checker = self.desk._spawn([os.environ["DESKWATCH_CHECKER"], str(SIDE),
                                    "%02x%02x%02x" % LIGHT, "%02x%02x%02x" % DARK],
                                   stdout=subprocess.PIPE)
        self.addCleanup(checker.stdout.close)
        self.assertTrue(checker.stdout.readline().startswith(b"ready"))
        self.compositor = None
        self.pointer_away()

    def start_compositor(self):
        self.compositor = self.desk.start_compositor()

    def stop_compositor(self):
        self.compositor.terminate()
        self.compositor.wait(10)

    def edge(self, scale=1.0):
        return Edge(self.desk.screenshot(), self.w.geometry(), scale)

    def pointer_away(self):
        # No tip over the edge, no pointed-at look. (Not --sync: that waits for a move, and
        # the pointer may be there already.)
        self.desk.run("xdotool", "mousemove", "5", "5")
        time.sleep(0.3)

    def wait_edge(self, blended, opacity=1.0, scale=1.0, timeout=5.0, darkest=RING):
        """The edge once it shows blended (or cut), within the time; the last seen if not."""
        deadline = time.monotonic() + timeout
        while True:
            e = self.edge(scale)
            rim = e.rim(opacity, darkest)
            counts = [rim[LIGHT]["blended"], rim[DARK]["blended"]]

            if (min(counts) > 100 if blended else max(counts) == 0) or \
                    time.monotonic() > deadline:
                return e
            time.sleep(0.1)

    def assert_blended(self, e, opacity=1.0, darkest=RING):
        self.assertEqual(e.outside_not_wallpaper()[:10], [])
        rim = e.rim(opacity, darkest)
        for bg in (LIGHT, DARK):
            self.assertEqual(rim[bg]["foreign"][:10], [], bg)
            # About half of the circle's thousand pixels lie on each colour; most are mixed.
            self.assertGreater(rim[bg]["blended"], 100, bg)

    def assert_cut(self, e):
        # Whole pixels only: each pixel on the circle is the wallpaper or the ring, and
        # nothing outside it is darker than (or other than) the wallpaper.
        self.assertEqual(e.outside_not_wallpaper()[:10], [])
        rim = e.rim()
        for bg in (LIGHT, DARK):
            self.assertEqual(rim[bg]["foreign"][:10], [], bg)
            self.assertEqual(rim[bg]["blended"], 0, bg)

    def test_blended_under_a_compositor_also_half_opaque_and_cut_when_it_stops(self):
        self.start_compositor()
        self.w = self.desk.start_widget()
        self.assert_blended(self.wait_edge(blended=True))
        self.desk.move_to(*self.w.centre_of("超级按钮_透明度_降低"))
        for _ in range(CLICKS_TO_HALF):
            self.desk.run("xdotool", "click", "1")
        self.assertTrue(self.w.wait_for(lambda: self.w.state()["alpha"] == "130", 3),
                        self.w.state())
        self.pointer_away()
        self.assert_blended(self.wait_edge(blended=True, opacity=130 / 255), opacity=130 / 255)
        self.stop_compositor()
        self.w.follow_window()
        self.assert_cut(self.wait_edge(blended=False))
        # A compositor that comes again is followed again.
        self.start_compositor()
        self.w.follow_window()
        self.assert_blended(self.wait_edge(blended=True, opacity=130 / 255), opacity=130 / 255)
        # And the widget closes cleanly under it (sanitizer builds: nothing leaked).
        self.desk.run("xdotool", "windowactivate", "--sync", str(self.w.window))
        self.desk.key("Escape")
        self.assertEqual(self.w.wait_exit(10), 0, self.w.stderr())

    def test_a_press_on_a_faint_edge_pixel_goes_below(self):
        # The pointer keeps to the 1-bit shape: a pixel less than half covered shows faintly
        # but is the wallpaper's; the fully covered pixel beside it is the widget's.
        cover = coverage_pixels()
        y = 60
        faint = next(x for x in range(340) if 16 <= cover[y * 340 + x] < 100)
        solid = next(x for x in range(faint, 340) if cover[y * 340 + x] == 255)
        self.start_compositor()
        self.w = self.desk.start_widget()
        self.assert_blended(self.wait_edge(blended=True))
        wx, wy, _, _ = self.w.geometry()
        self.desk.drag(wx + faint, wy + y, 40, 30)
        time.sleep(0.3)
        self.assertEqual(self.w.geometry()[:2], (wx, wy))
        self.desk.drag(wx + solid, wy + y, 40, 30)
        self.assertTrue(self.w.wait_for(lambda: self.w.geometry()[:2] == (wx + 40, wy + 30), 3),
                        self.w.geometry())

    def menu_item(self, name):
        ids = self.desk.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name,
                            check=False).split()
        return int(ids[0]) if ids else None

    def choose(self, name):
        """Opens the menu with a right click on the face and clicks the item."""
        x, y, _, _ = self.w.geometry()
        self.desk.click(x + 170, y + 290, 3)
        self.assertTrue(self.w.wait_for(lambda: self.menu_item(name)), "no menu")
        out = self.desk.run("xwininfo", "-id", str(self.menu_item(name)))
        ix = int(out.split("Absolute upper-left X:")[1].split()[0])
        iy = int(out.split("Absolute upper-left Y:")[1].split()[0])
        self.desk.click(ix + 40, iy + 10)

    def test_the_dark_look_chosen_under_a_compositor_is_blended_too(self):
        self.start_compositor()
        self.w = self.desk.start_widget()
        self.assert_blended(self.wait_edge(blended=True))
        x, y, _, _ = self.w.geometry()
        self.choose("菜单_深色")
        self.assertTrue(self.w.wait_for(lambda: self.w.state().get("look") == "dark", 5),
                        self.w.state())
        self.pointer_away()
        # The blended edge is made again from the dark face: its ring inside the edge is dark.
        e = self.wait_edge(blended=True, darkest=min(DARK_RING))
        self.assert_blended(e, darkest=min(DARK_RING))
        ring = e.img.pixel(x + 66, y + 69)  # on the ring between two hour marks
        self.assertTrue(all(abs(a - b) <= 3 for a, b in zip(ring, DARK_RING)), ring)

    def test_cut_without_a_compositor_until_one_starts(self):
        # Without a compositor the window has the screen's own depth: the server then has no
        # 32-bit window of its own to composite at every paint.
        self.w = self.desk.start_widget()
        self.assertEqual(self.w.depth(), 24)
        time.sleep(0.5)
        self.assert_cut(self.edge())
        # Moved and kept above first: the window made again for the compositor keeps all that
        # it carried, its controls and their texts.
        x, y, _, _ = self.w.geometry()
        self.desk.drag(x + 170, y + 60, 50, 40)
        self.assertTrue(self.w.wait_for(lambda: self.w.geometry()[:2] == (x + 50, y + 40), 3))
        self.choose("菜单_总在最前")
        self.assertTrue(self.w.wait_for(
            lambda: "_NET_WM_STATE_ABOVE" in (self.w.prop("_NET_WM_STATE") or ""), 3))
        before = {name: self.w.text(name) for name in ("标签_time", "标签_day")}
        state = self.w.state()
        self.start_compositor()
        self.w.follow_window()
        self.assertEqual(self.w.depth(), 32)
        self.assert_blended(self.wait_edge(blended=True))
        self.assertEqual(self.w.geometry()[:2], (x + 50, y + 40))
        self.assertIn("_NET_WM_STATE_ABOVE", self.w.prop("_NET_WM_STATE") or "")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.w.prop("_NET_WM_STATE") or "")
        self.assertEqual(self.w.state()["alpha"], state["alpha"])
        self.assertEqual(self.w.text("标签_day"), before["标签_day"])
        self.assertTrue(self.w.text("标签_time"))
        # It still answers the pointer and the keys.
        self.desk.run("xdotool", "windowactivate", "--sync", str(self.w.window))
        self.desk.key("Escape")
        self.assertEqual(self.w.wait_exit(10), 0, self.w.stderr())

    def test_blended_at_a_scale_between_the_drawn_ones(self):
        self.start_compositor()
        self.w = self.desk.start_widget(env={"DESKWATCH_SCALE": "1.5"})
        self.assert_blended(self.wait_edge(blended=True, scale=1.5))


if __name__ == "__main__":
    unittest.main()
