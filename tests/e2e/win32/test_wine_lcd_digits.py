"""The clock's time and seconds under Wine at scale 1 and 2 are exactly the pixels the digit
masks make (lcd_digits_reference.py), as on X11 (test_lcd_digits.py): the same strokes on
both systems, where GDI drew the condensed LCD face with hairline segments."""

import unittest

from win32_e2e import WineDesktop
# win32_e2e puts the e2e folder on the path.
from test_lcd_digits import FROZEN, TIME, check_time_area  # noqa: E402

FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


class WineLcdDigitsTest(unittest.TestCase):
    def shows_the_masks_pixels(self, scale):
        desk = WineDesktop.start(self)
        # The wall clock stands still; the monotonic one runs, so the timers do.
        env = {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": FROZEN, "DONT_FAKE_MONOTONIC": "1",
               "FAKETIME_DONT_RESET": "1", "TZ": "Asia/Shanghai", "DESKWATCH_SCALE": str(scale)}
        w = desk.start_widget(env=env)
        self.assertTrue(w.wait_for(lambda: w.text(TIME) == "09:41", 30), w.text(TIME))
        check_time_area(self, w, desk.screenshot, scale)

    def test_time_area_is_the_masks_pixels_at_1x(self):
        self.shows_the_masks_pixels(1)

    def test_time_area_is_the_masks_pixels_at_2x(self):
        self.shows_the_masks_pixels(2)


if __name__ == "__main__":
    unittest.main()
