"""The window's smooth edge on Windows (under Wine): the layered rim around the region-cut
window, looked at over a checkered desktop with and without an X compositor."""

import math
import os
import subprocess
import sys
import time
import unittest

from win32_e2e import WineDesktop

ALPHA_DOWN = "超级按钮_透明度_降低"
UP = "超级按钮_时钟_增"
SQUARE = 8
LIGHT, DARK = (255, 255, 255), (0, 128, 0)
RING = (68, 68, 68)
COVER = (255, 0, 0)
# The disc in window coordinates at scale 1: pixels 13..331 across and 16..334 down.
CX, CY, R = 172.5, 175.5, 159.5
TOLERANCE = 6


def checker(x, y):
    return DARK if (x // SQUARE + y // SQUARE) % 2 == 0 else LIGHT


def band(rect, inside=-1.0, outside=1.0):
    """The screen pixels whose centres lie between `inside` and `outside` of the disc's
    circle: the edge, where coverage is partial."""
    x0, y0, _, _ = rect
    for py in range(y0, y0 + 341):
        for px in range(x0, x0 + 340):
            d = math.hypot(px + 0.5 - x0 - CX, py + 0.5 - y0 - CY) - R
            if inside <= d <= outside:
                yield px, py


def near(a, b):
    return all(abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def between(p, a, b):
    return all(min(u, v) - TOLERANCE <= c <= max(u, v) + TOLERANCE for c, u, v in zip(p, a, b))


class RimTest(unittest.TestCase):
    def start(self, compositor, env=None):
        self.desk = desk = WineDesktop.start(self)
        if compositor:
            desk._spawn(["xcompmgr", "-n"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The checkered desktop under everything (a window of the desktop type, which a
        # compositor draws as it draws the wallpaper).
        backdrop = desk._spawn([sys.executable, os.path.abspath(__file__), "backdrop"],
                               stdout=subprocess.PIPE)
        self.assertEqual(backdrop.stdout.readline().strip(), b"ready")
        deadline = time.monotonic() + 10
        while desk.screenshot().pixel(12, 4) != LIGHT or desk.screenshot().pixel(4, 4) != DARK:
            self.assertLess(time.monotonic(), deadline, "no checkered desktop")
            time.sleep(0.1)
        self.w = desk.start_widget(env=env)
        time.sleep(1)  # the compositor's next frames
        return self.w, desk

    def wait_for(self, predicate, timeout=5.0):
        return self.w.wait_for(predicate, timeout, 0.2)

    def edge(self, rect, img=None):
        """The edge pixels, each with the background under it: blended (strictly between the
        ring and the background) on each background colour, and those that are not on the line
        from the ring to their background at all."""
        img = img or self.desk.screenshot()
        blended = {LIGHT: 0, DARK: 0}
        stray = []
        for px, py in band(rect):
            p, bg = img.pixel(px, py), checker(px, py)
            if not between(p, RING, bg):
                stray.append((px, py, p, bg))
            elif not near(p, RING) and not near(p, bg):
                blended[bg] += 1
        return blended, stray

    def smooth(self, rect):
        blended, stray = self.edge(rect)
        return min(blended.values()) >= 20 and not stray

    def assert_corners_show_the_desktop(self, rect, img):
        x, y, w, h = rect
        for cx, cy in ((x + 2, y + 2), (x + w - 3, y + 2), (x + 2, y + h - 3),
                       (x + w - 3, y + h - 3)):
            self.assertEqual(img.pixel(cx, cy), checker(cx, cy), (cx, cy))

    def test_with_a_compositor_the_edge_blends_and_goes_along(self):
        w, desk = self.start(True, {"DESKWATCH_SMOOTH_EDGE": "1"})
        rect = w.rect()
        self.assertTrue(self.wait_for(lambda: self.smooth(rect)), self.edge(rect))
        self.assert_corners_show_the_desktop(rect, desk.screenshot())

        # A drag moves the ring with the window and leaves nothing behind.
        x0, y0, _, _ = rect
        desk.drag(x0 + 170, y0 + 60, -90, 50)
        self.assertTrue(self.wait_for(lambda: w.rect()[:2] == (x0 - 90, y0 + 50)), w.rect())
        moved = w.rect()
        self.assertTrue(self.wait_for(lambda: self.smooth(moved)), self.edge(moved))
        img = desk.screenshot()
        left_behind = [(px, py) for px, py in band(rect, -1.0, 1.0)
                       if math.hypot(px + 0.5 - moved[0] - CX, py + 0.5 - moved[1] - CY) > R + 2
                       and img.pixel(px, py) != checker(px, py)]
        self.assertEqual(left_behind, [])

        # Minimised, no ring stays on the desktop; brought back (a second start asks the
        # running widget to come forward), the ring is back.
        window = desk.run("xdotool", "search", "--onlyvisible", "--name", "^deskwatch$").split()
        desk.run("xdotool", "windowminimize", window[0])

        def desktop_only():
            img = desk.screenshot()
            return all(img.pixel(px, py) == checker(px, py) for px, py in band(moved))
        self.assertTrue(self.wait_for(desktop_only), self.edge(moved))
        second = desk.wine(os.environ["DESKWATCH_EXE"],
                           env={"DESKWATCH_SEARCH_HOST": "127.0.0.1:9"})
        self.assertEqual(second.wait(60), 0)
        self.assertTrue(self.wait_for(lambda: self.smooth(moved)), self.edge(moved))

        # Faded with the window: at 30 of 255 the whole edge is close to the desktop.
        for _ in range(9):
            w.click(ALPHA_DOWN)
        self.assertTrue(self.wait_for(lambda: w.alpha() == "30"))

        def faded():
            img = desk.screenshot()
            return all(max(abs(a - b) for a, b in zip(img.pixel(px, py), checker(px, py))) <= 40
                       for px, py in band(moved))
        self.assertTrue(self.wait_for(faded))

        # The ring is taken down with the window: the exit is as clean as without it.
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)

    def test_kept_below_the_ring_stays_under_another_window(self):
        w, desk = self.start(True, {"DESKWATCH_SMOOTH_EDGE": "1"})
        x0, y0, _, _ = rect = w.rect()
        # Another program's window over the left edge of the disc.
        self.assertEqual(desk.ask("cover %d %d 120 200" % (x0 - 60, y0 + 80)), "ok")
        cover = (x0 - 60, y0 + 80, 120, 200)  # its frame and caption take the top of it

        def under_cover():
            img = desk.screenshot()
            cx, cy, cw, ch = cover
            return [img.pixel(px, py) for px, py in band(rect)
                    if cx + 10 <= px < cx + cw - 10 and cy + 40 <= py < cy + ch - 10]

        desk.ask("activatecover")
        self.assertTrue(self.wait_for(lambda: set(under_cover()) == {COVER}), under_cover())
        # Clicked, the widget comes over the cover, its ring with it.
        bx, by = w.centre_of(UP)
        desk.click(bx, by)
        self.assertTrue(self.wait_for(
            lambda: any(between(p, RING, COVER) and not near(p, RING) and not near(p, COVER)
                        for p in under_cover())), under_cover())
        # Kept below, the widget belongs to the shell's desktop window; its ring stays its own.
        self.assertIn(desk.ask("desktop"), ("made", "exists"))
        self.choose("菜单_总在最后")
        # The menu closes before the widget acts on the choice.
        self.assertTrue(self.wait_for(lambda: desk.ask("owner") == "Progman"), desk.ask("owner"))
        desk.ask("activatecover")
        self.assertTrue(self.wait_for(lambda: set(under_cover()) == {COVER}), under_cover())
        # Still smooth where nothing covers it (the cover with the frame the window manager
        # gives it).
        cx, cy, cw, ch = cover
        blended, stray = self.edge(rect)
        self.assertEqual([s for s in stray if not (cx - 30 <= s[0] < cx + cw + 30
                                                   and cy - 40 <= s[1] < cy + ch + 30)], [])

    def test_kept_above_over_others_and_aside_for_a_fullscreen_program(self):
        w, desk = self.start(True, {"DESKWATCH_SMOOTH_EDGE": "1"})
        x0, y0, _, _ = rect = w.rect()
        self.choose("菜单_总在最前")
        self.assertTrue(self.wait_for(lambda: desk.ask("topmost") == "1"))
        self.assertEqual(desk.ask("cover %d %d 120 200" % (x0 - 60, y0 + 80)), "ok")
        desk.ask("activatecover")

        def over_cover():
            img = desk.screenshot()
            return [img.pixel(px, py) for px, py in band(rect)
                    if x0 - 50 <= px < x0 + 50 and y0 + 120 <= py < y0 + 270]
        # The active cover stays under the widget and its ring.
        self.assertTrue(self.wait_for(lambda: any(
            between(p, RING, COVER) and not near(p, RING) and not near(p, COVER)
            for p in over_cover())), over_cover())
        self.assertEqual([p for p in over_cover() if not between(p, RING, COVER)], [])
        # A fullscreen program in front: the widget steps aside behind it, ring and all.
        width, height = WineDesktop.WIDTH, WineDesktop.HEIGHT
        self.assertEqual(desk.ask("popup 0 0 %d %d" % (width, height)), "ok")
        popup = (0, 0, 255)  # the driver's fullscreen window

        def popup_only():
            img = desk.screenshot()
            return all(img.pixel(px, py) == popup for px, py in band(rect))
        self.assertTrue(self.wait_for(lambda: desk.ask("topmost") == "0" and popup_only()))
        desk.ask("closepopup")
        self.assertTrue(self.wait_for(lambda: desk.ask("topmost") == "1"))
        self.assertTrue(self.wait_for(lambda: any(
            between(p, RING, COVER) and not near(p, RING) and not near(p, COVER)
            for p in over_cover())), over_cover())

    def choose(self, name):
        w, desk = self.w, self.desk
        self.assertTrue(w.open_menu(), "no menu opened")
        x0, y0, _, _ = w.rect()
        desk.ask("move %d %d" % (x0 + 170, y0 + 170))
        time.sleep(0.3)
        self.assertEqual(desk.ask("choose " + name), "ok")
        self.assertTrue(self.wait_for(lambda: desk.ask("menu") == "none"))

    def test_without_a_compositor_nothing_dark_shows_outside_the_disc(self):
        # Where layered windows cannot blend the window keeps its whole region and no ring.
        w, desk = self.start(False)
        rect = w.rect()
        img = desk.screenshot()
        self.assert_corners_show_the_desktop(rect, img)
        x0, y0, _, _ = rect
        outside = [(px, py, img.pixel(px, py)) for px, py in band(rect, -2.0, 3.0)
                   if not w.in_region(px - x0, py - y0) and img.pixel(px, py) != checker(px, py)]
        self.assertEqual(outside, [])


def backdrop():
    import tkinter
    root = tkinter.Tk()
    width, height = root.winfo_screenwidth(), root.winfo_screenheight()
    root.attributes("-type", "desktop")
    root.geometry("%dx%d+0+0" % (width, height))
    tile = tkinter.PhotoImage(width=2 * SQUARE, height=2 * SQUARE)
    tile.put("#%02x%02x%02x" % LIGHT, to=(0, 0, 2 * SQUARE, 2 * SQUARE))
    tile.put("#%02x%02x%02x" % DARK, to=(0, 0, SQUARE, SQUARE))
    tile.put("#%02x%02x%02x" % DARK, to=(SQUARE, SQUARE, 2 * SQUARE, 2 * SQUARE))
    full = tkinter.PhotoImage(width=width, height=height)
    full.tk.call(full, "copy", tile, "-to", 0, 0, width, height)
    canvas = tkinter.Canvas(root, width=width, height=height, highlightthickness=0, bd=0)
    canvas.pack()
    canvas.create_image(0, 0, image=full, anchor="nw")
    root.after(200, lambda: print("ready", flush=True))
    root.mainloop()


if __name__ == "__main__":
    if sys.argv[1:] == ["backdrop"]:
        backdrop()
    else:
        unittest.main()
