"""The clock's time and seconds on X11 at scale 1 and 2 are exactly the pixels the digit masks
make (lcd_digits_reference.py), as under Wine (win32/test_wine_lcd_digits.py): the same
strokes on both systems."""

import time
import unittest

from deskwatch_e2e import Desktop
from lcd_digits_reference import LCD_SECONDS, LCD_TIME, draw, load_masks

FROZEN = "2025-05-17 09:41:26"  # no "@": the wall clock stands there
TIME, SECONDS = "标签_time", "标签_time1"


def crop(img, rect):
    x, y, w, h = rect
    return b"".join(img.data[((y + j) * img.width + x) * 3:((y + j) * img.width + x + w) * 3]
                    for j in range(h))


def check_time_area(test, widget, screenshot, scale):
    """Compares both labels of the shown widget with the masks' pixels."""
    faces = load_masks()
    for name, pixels, text in ((TIME, LCD_TIME, "09:41"), (SECONDS, LCD_SECONDS, "26")):
        test.assertEqual(widget.text(name), text)
        x, y, w, h = widget.control_rect(name)
        # The text is published before the window first shows: wait for its pixels.
        shown, background = None, None
        for _ in range(50):
            shown = crop(screenshot(), (x, y, w, h))
            background = tuple(shown[0:3])  # the box's corner: no glyph reaches it
            if shown != bytes(background) * (w * h):
                break
            time.sleep(0.1)
        else:
            test.fail("%s at %s: nothing drawn at %s" % (name, scale, (x, y, w, h)))
        expected = draw(faces, round(pixels * scale), text, w, h, background)
        differing = [(i % w, i // w) for i in range(w * h)
                     if shown[i * 3:i * 3 + 3] != expected[i * 3:i * 3 + 3]]
        test.assertEqual(differing[:20], [], "%s at %s: %d pixels differ" %
                         (name, scale, len(differing)))


class LcdDigitsTest(unittest.TestCase):
    def shows_the_masks_pixels(self, scale):
        desk = Desktop.start(self)
        w = desk.start_widget(faketime=FROZEN,
                              env={"DESKWATCH_SCALE": str(scale), "TZ": "Asia/Shanghai"})
        self.assertTrue(w.wait_for(lambda: w.text(TIME) == "09:41", 10), w.text(TIME))
        check_time_area(self, w, desk.screenshot, scale)

    def test_time_area_is_the_masks_pixels_at_1x(self):
        self.shows_the_masks_pixels(1)

    def test_time_area_is_the_masks_pixels_at_2x(self):
        self.shows_the_masks_pixels(2)


if __name__ == "__main__":
    unittest.main()
