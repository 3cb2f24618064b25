"""The widget with window managers that do not map it at once: one that loses the first request
to map (as openbox can while it is still starting, when both start at login) and one that
takes the window in but keeps it hidden. The first must not leave the widget off screen for
good; the second decides for itself and is not asked again and again."""

import os
import subprocess
import threading
import time
import unittest

from deskwatch_e2e import Desktop


def start_window_manager(test, desk, mode):
    """Runs the lossy window manager; gives the list its map requests are noted in."""
    wm = desk._spawn([os.environ["DESKWATCH_LOSSY_WM"], mode], stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE, text=True)
    requests = []
    ready = threading.Event()

    def read():
        for line in wm.stdout:
            if line.startswith("ready"):
                ready.set()
            elif line.startswith("map-request"):
                requests.append(time.monotonic())

    threading.Thread(target=read, daemon=True).start()
    if not ready.wait(10):
        test.fail("the lossy window manager did not start: %s" % wm.stderr.read())
    return requests


class WindowManagerTest(unittest.TestCase):
    def test_a_lost_map_request_is_made_again(self):
        desk = Desktop.start(self, wm=False)
        requests = start_window_manager(self, desk, "drop-first")
        w = desk.start_widget(wait=False)
        w.wait_mapped(timeout=15)
        self.assertGreaterEqual(len(requests), 2)
        # Asked again after a few seconds, not in a tight loop.
        self.assertGreater(requests[1] - requests[0], 2.0)
        # Once on screen it works as ever: the clock runs and Esc closes it.
        self.assertRegex(w.text("标签_time"), r"^\d\d:\d\d$")
        desk.click(*w.centre_of("标签_time"))
        desk.key("Escape")
        self.assertEqual(w.wait_exit(), 0)

    def test_a_window_manager_that_keeps_it_hidden_is_not_asked_again(self):
        desk = Desktop.start(self, wm=False)
        requests = start_window_manager(self, desk, "keep-hidden")
        w = desk.start_widget(wait=False)
        # Past the widget's first and second look at whether it was mapped.
        time.sleep(10)
        self.assertIsNone(w.proc.poll(), w.stderr())
        self.assertEqual(len(requests), 1)
        window = w._find_window()
        self.assertIsNotNone(window)
        self.assertIn("IsUnMapped", desk.run("xwininfo", "-id", str(window)))


if __name__ == "__main__":
    unittest.main()
