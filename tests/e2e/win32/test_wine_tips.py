"""A button's tip on Windows (under Wine) beside a widget on a second monitor, to the right of
the primary: it shows whole on that monitor, off the pointer, not pulled back onto the
primary."""

import unittest

from win32_e2e import WineDesktop

UP = "超级按钮_时钟_增"
SIDE = 640  # each monitor is SIDE x 480, the second to the right of the primary


class TipOnASecondMonitorTest(unittest.TestCase):
    def test_a_tip_beside_a_widget_on_a_second_monitor_to_the_right_stays_on_it(self):
        desk = WineDesktop.start(self, wm=False)
        desk.two_monitors(SIDE, 480)
        w = desk.start_widget()
        self.assertEqual(desk.ask("monitors"), "0 0 640 480, 640 0 640 480")
        # Dragged by its face to the right edge of the second monitor: a tip going right
        # from the pointer must turn back before that monitor ends.
        x0, y0, ww, _ = w.rect()
        dx = 2 * SIDE - ww - x0
        desk.drag(x0 + 170, y0 + 60, dx, 0)
        self.assertTrue(w.wait_for(lambda: w.rect()[:2] == (x0 + dx, y0), 3), w.rect())
        bx, by, bw, bh = w.control_rect(UP)
        px, py = bx + bw // 2, by + bh // 2
        self.assertGreater(px, SIDE, "the button is not on the second monitor")
        desk.ask("move %d %d" % (px, py))
        tip = w.wait_for(lambda: (lambda t: t if t != "none" else None)(desk.ask("tipwindow")), 4)
        self.assertTrue(tip, "no tip shown")
        tx, ty, tw, th = (int(v) for v in tip.split())
        self.assertTrue(SIDE <= tx and tx + tw <= 2 * SIDE and 0 <= ty and ty + th <= 480,
                        "tip %s not whole on the second monitor" % tip)
        self.assertFalse(tx <= px < tx + tw and ty <= py < ty + th, "tip %s under the pointer" % tip)
        self.assertGreater(ty, py, "tip %s not below the pointer" % tip)
        desk.ask("move %d %d" % (px, y0 + 60))
        self.assertTrue(w.wait_for(lambda: desk.ask("tipwindow") == "none", 3))


if __name__ == "__main__":
    unittest.main()
