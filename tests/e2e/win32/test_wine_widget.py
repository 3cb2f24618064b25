"""The widget on Windows (under Wine), end to end: window, clock, buttons, keys, one instance."""

import time
import unittest

from win32_e2e import WineDesktop
# win32_e2e puts the e2e folder on the path.
from deskwatch_e2e import assert_each_second_shows_once_just_after_it_turns  # noqa: E402

UP, DOWN = "超级按钮_时钟_增", "超级按钮_时钟_减"
ALPHA_UP, ALPHA_DOWN = "超级按钮_透明度_增加", "超级按钮_透明度_降低"
TIME, SECONDS = "标签_time", "标签_time1"
W, H = WineDesktop.WIDTH, WineDesktop.HEIGHT


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        self.w = self.desk.start_widget()

    def test_window_is_centred_shaped_captioned_and_owned(self):
        w = self.w
        self.assertEqual(w.rect(), ((W - 340) // 2, (H - 341) // 2, 340, 341))
        # The region is the disc of the shape picture: its middle in, its corners out.
        kind, count, bx, by, bw, bh = (int(v) for v in w.region().split())
        self.assertEqual(kind, 3)  # COMPLEXREGION
        self.assertGreater(count, 100)
        self.assertTrue(0 <= bx < 40 and 0 <= by < 40 and 280 < bw <= 340 and 280 < bh <= 340)
        self.assertTrue(w.in_region(170, 170))
        for corner in ((2, 2), (337, 2), (2, 338), (337, 338)):
            self.assertFalse(w.in_region(*corner), corner)
        self.assertEqual(w.alpha(), "none")  # opaque: per-window alpha not turned on yet
        controls = w.controls()
        self.assertEqual(len(controls), 14)
        self.assertEqual(controls[UP][0], "deskwatch.button")
        self.assertEqual(controls[TIME][0], "deskwatch.label")
        self.assertEqual(controls["图片框1"][0], "deskwatch.picture")
        # Captions are window texts; tips are published.
        self.assertEqual(w.text("标签_day1"), "by:brenok")
        self.assertEqual(w.text(ALPHA_DOWN), "透明度↓")
        self.assertEqual(w.tip(DOWN), "降低时钟周期,当前:2分钟刷新一次")
        self.assertEqual(w.state()["alpha"], "none")

    def test_the_clock_and_the_date_show_real_time_from_the_first_frame(self):
        w = self.w
        # Read as soon as the window is found: the layout's 11:11 is never shown.
        before = time.time()
        hhmm = w.text(TIME)
        self.assertIn(hhmm, {time.strftime("%H:%M", time.localtime(t))
                             for t in (before - 3, before, time.time())})
        self.assertRegex(w.text("标签_day"), r"周. \d\d-\d\d")

    def test_every_second_shows_once_just_after_it_turns(self):
        assert_each_second_shows_once_just_after_it_turns(self, self.w, SECONDS)

    def test_hover_shows_the_caption_and_then_the_tip(self):
        w, desk = self.w, self.desk
        x, y, bw, bh = w.control_rect(UP)

        def dark_pixels():
            img = desk.screenshot()
            return sum(1 for px in range(x + 4, x + bw - 4) for py in range(y + 4, y + bh - 4)
                       if sum(img.pixel(px, py)) < 200)

        desk.ask("move %d %d" % (x - 60, y + bh // 2))  # on the face beside the button
        time.sleep(0.5)
        self.assertEqual(dark_pixels(), 0)  # at rest the caption has the face's colour
        self.assertEqual(desk.ask("tipwindow"), "none")
        desk.ask("move %d %d" % (x + bw // 2, y + bh // 2))
        self.assertTrue(w.wait_for(dark_pixels, 3), "no caption drawn on hover")
        self.assertEqual(w.raised_edge(UP), (1, 1))
        tip = w.wait_for(lambda: (lambda t: t if t != "none" else None)(desk.ask("tipwindow")), 4)
        self.assertTrue(tip, "no tip shown")
        tx, ty, tw, th = (int(v) for v in tip.split())
        self.assertTrue(tx > x and ty > y + bh // 2, tip)  # below and right of the pointer
        desk.ask("move %d %d" % (x - 60, y + bh // 2))
        self.assertTrue(w.wait_for(lambda: desk.ask("tipwindow") == "none", 3))

    def test_dragging_the_face_moves_the_window_a_button_does_not(self):
        # Wine hands a caption drag to the window manager, which follows the X pointer and
        # its button: this input goes in at the X server (xdotool), not through SendInput.
        w, desk = self.w, self.desk
        x0, y0, _, _ = w.rect()
        bx, by = w.centre_of(UP)
        desk.drag(bx, by, 50, 30)
        time.sleep(0.3)
        self.assertEqual(w.rect()[:2], (x0, y0))
        desk.drag(x0 + 170, y0 + 60, -80, 40)  # the face above the clock, no control there
        self.assertTrue(w.wait_for(lambda: w.rect()[:2] == (x0 - 80, y0 + 40), 3), w.rect())


class AdjustTest(unittest.TestCase):
    def setUp(self):
        self.desk = WineDesktop.start(self)
        self.w = self.desk.start_widget()

    def wait_state(self, **expected):
        ok = self.w.wait_for(
            lambda: all(self.w.state().get(k) == v for k, v in expected.items()), 5)
        self.assertTrue(ok, "state %s, wanted %s" % (self.w.state(), expected))

    def test_refresh_period_from_1_to_121_with_both_tips(self):
        w = self.w
        self.wait_state(refresh_minutes=2, weather_period_ms=120000)
        w.click(DOWN)
        self.wait_state(refresh_minutes=1, weather_period_ms=60000)
        w.click(DOWN)  # the lower end: nothing moves
        time.sleep(0.3)
        self.wait_state(refresh_minutes=1)
        self.assertEqual(w.text(DOWN), "1分")
        self.assertEqual(w.tip(DOWN), "降低时钟周期,当前:1分钟刷新一次")
        self.assertEqual(w.tip(UP), "增加时钟周期,当前:1分钟刷新一次")
        for _ in range(121):  # one more than the range has
            w.click(UP)
        self.wait_state(refresh_minutes=121, weather_period_ms=121 * 60000)
        self.assertEqual(w.text(UP), "121分")
        self.assertEqual(w.tip(UP), "增加时钟周期,当前:121分钟刷新一次")
        self.assertEqual(w.tip(DOWN), "降低时钟周期,当前:121分钟刷新一次")

    def test_transparency_buttons_set_the_layered_alpha(self):
        w = self.w
        w.click(ALPHA_UP)  # would leave the range: alpha stays off
        time.sleep(0.3)
        self.assertEqual(w.alpha(), "none")
        w.click(ALPHA_DOWN)
        self.wait_state(transparency_level=230, alpha="230")
        self.assertEqual(w.alpha(), "230")
        w.click(ALPHA_UP)
        self.wait_state(transparency_level=255, alpha="255")
        self.assertEqual(w.alpha(), "255")
        for _ in range(10):
            w.click(ALPHA_DOWN)
        self.wait_state(transparency_level=30, alpha="30")
        self.assertEqual(w.alpha(), "30")

    def test_keys_tab_enter_space_and_escape(self):
        w, desk = self.w, self.desk
        # A newly shown widget becomes the active window (keys go to it).
        self.assertTrue(w.wait_for(lambda: desk.ask("foreground") == "1", 5))
        desk.key("tab")
        self.assertTrue(w.wait_for(lambda: w.focus() != "", 3))
        first = w.focus()
        desk.key("tab")
        self.assertTrue(w.wait_for(lambda: w.focus() not in ("", first), 3))
        desk.key("shift+tab")
        self.assertTrue(w.wait_for(lambda: w.focus() == first, 3), w.focus())
        w.click(ALPHA_DOWN)  # takes the focus and clicks
        self.wait_state(transparency_level=230)
        self.assertEqual(w.focus(), ALPHA_DOWN)
        desk.key("enter")  # clicks 天气↑ whatever has the focus
        self.wait_state(refresh_minutes=3)
        self.assertEqual(w.focus(), ALPHA_DOWN)
        desk.key("space")  # clicks the focused button
        self.wait_state(transparency_level=205, alpha="205")
        desk.key("esc")
        self.assertEqual(w.wait_exit(), 0)


class SingleInstanceTest(unittest.TestCase):
    def test_a_second_start_exits_0_and_leaves_one_widget(self):
        desk = WineDesktop.start(self)
        w = desk.start_widget()
        second = desk.wine(desk_exe(), env={"DESKWATCH_SEARCH_HOST": "127.0.0.1:9"})
        self.assertEqual(second.wait(60), 0)
        self.assertEqual(desk.ask("count"), "1")
        self.assertIsNone(w.proc.poll())
        self.assertTrue(w.wait_for(lambda: desk.ask("foreground") == "1", 3))


def desk_exe():
    import os
    return os.environ["DESKWATCH_EXE"]


if __name__ == "__main__":
    unittest.main()
