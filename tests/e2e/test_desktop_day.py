"""The widget through a desktop day, on a real display with openbox: the system's time zone
changed under a running widget, and a fullscreen program that the widget steps aside for."""

import datetime
import os
import subprocess
import time
import unittest
import zoneinfo

from deskwatch_e2e import Desktop

ZONES = "/usr/share/zoneinfo"
SHANGHAI, NEW_YORK = "Asia/Shanghai", "America/New_York"


def clock_in(zone):
    """The time field's text in that zone now, and a moment later (a minute may turn)."""
    now = datetime.datetime.now(zoneinfo.ZoneInfo(zone))
    later = now + datetime.timedelta(seconds=2)
    return {now.strftime("%H:%M"), later.strftime("%H:%M")}


def private_mounts_possible():
    r = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                       capture_output=True)
    return r.returncode == 0, r.stderr.decode(errors="replace").strip()


class TimeZoneTest(unittest.TestCase):
    def test_a_change_of_the_system_zone_shows_within_two_seconds_without_a_restart(self):
        possible, why = private_mounts_possible()
        if not possible:
            self.skipTest("no mount namespace of its own may be made here: " + why)
        desk = Desktop.start(self)
        # The widget in a mount namespace of its own, where the system's zone file is one we
        # choose, and with no TZ, so the system's zone is what it reads.
        script = 'mount --bind "$0" /etc/localtime && exec "$@"'
        w = desk.start_widget(wrap=["env", "-u", "TZ", "unshare", "-m", "--propagation",
                                    "private", "sh", "-c", script,
                                    os.path.join(ZONES, SHANGHAI)])
        self.assertTrue(w.wait_for(lambda: w.text("标签_time") in clock_in(SHANGHAI), 3),
                        (w.text("标签_time"), clock_in(SHANGHAI)))

        subprocess.run(["nsenter", "-t", str(w.proc.pid), "-m", "mount", "--bind",
                        os.path.join(ZONES, NEW_YORK), "/etc/localtime"], check=True)
        changed = time.monotonic()
        shown = w.wait_for(lambda: w.text("标签_time") in clock_in(NEW_YORK), 2.0, 0.02)
        took = time.monotonic() - changed
        self.assertTrue(shown, (w.text("标签_time"), clock_in(NEW_YORK)))
        self.assertLess(took, 2.0)
        self.assertIsNone(w.proc.poll(), "the widget restarted or ended")
        # And it stays in the new zone (a stale zone read back would show again).
        time.sleep(1.5)
        self.assertIn(w.text("标签_time"), clock_in(NEW_YORK))


def cpu_ms(pid):
    """The time all threads of the process have run on a processor, in milliseconds (the
    scheduler's nanosecond count: a few frames of the animation show in it, where the
    10 ms ticks of /proc/<pid>/stat would round them away)."""
    total = 0
    task = "/proc/%d/task" % pid
    for tid in os.listdir(task):
        try:
            with open(os.path.join(task, tid, "schedstat")) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e6


class FullscreenTest(unittest.TestCase):
    def setUp(self):
        self.desk = Desktop.start(self)
        state_dir = os.path.join(self.desk.tmp, "state", "deskwatch")
        os.makedirs(state_dir)
        self.state_file = os.path.join(state_dir, "state")
        with open(self.state_file, "w") as f:
            f.write("stacking=above\n")

    def above(self):
        return "_NET_WM_STATE_ABOVE" in (self.w.prop("_NET_WM_STATE") or "")

    def cpu_over(self, seconds=2.0):
        before = cpu_ms(self.w.proc.pid)
        time.sleep(seconds)
        return cpu_ms(self.w.proc.pid) - before

    def open_window(self):
        """A plain program's window (xmessage), mapped; its id as text."""
        proc = self.desk._spawn(["xmessage", "-geometry", "+0+0", "a program"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = self.w.wait_for(lambda: self.desk.run(
            "xdotool", "search", "--onlyvisible", "--class", "Xmessage", check=False).split(), 10)
        self.assertTrue(found, "the program's window did not show")
        return proc, found[0]

    def wmctrl(self, *argv):
        self.desk.run("wmctrl", *argv)

    def test_a_fullscreen_program_over_it_makes_it_step_aside_until_it_goes(self):
        # Under a compositor, as most desktops run: windows are drawn off screen there, so a
        # covered widget is not told it is covered and only the stepping aside rests it.
        self.desk.start_compositor()
        self.w = self.desk.start_widget()
        self.assertTrue(self.w.wait_for(self.above, 3), self.w.prop("_NET_WM_STATE"))
        state_line = self.w.prop("_DESKWATCH_STATE")
        with open(self.state_file, "rb") as f:
            saved = f.read()

        # A big window, active but not fullscreen, is no reason to step aside.
        proc, program = self.open_window()
        self.wmctrl("-i", "-r", program, "-e",
                    "0,0,0,%d,%d" % (Desktop.WIDTH - 40, Desktop.HEIGHT - 60))
        self.wmctrl("-i", "-a", program)
        time.sleep(1)
        self.assertTrue(self.above(), "stepped aside for a window that is not fullscreen")
        playing = self.cpu_over()

        self.wmctrl("-i", "-r", program, "-b", "add,fullscreen")
        self.assertTrue(self.w.wait_for(lambda: not self.above(), 3),
                        "still kept above a fullscreen program")
        time.sleep(0.3)
        resting = self.cpu_over()
        self.assertLess(resting * 4, playing, "the animation went on (ms: %.1f resting, "
                        "%.1f playing)" % (resting, playing))

        # Another window active (the widget itself): back above, while the program stays
        # fullscreen; aside again when the program is active again.
        self.wmctrl("-i", "-a", str(self.w.window))
        self.assertTrue(self.w.wait_for(self.above, 3), "not above with the program inactive")
        self.wmctrl("-i", "-a", program)
        self.assertTrue(self.w.wait_for(lambda: not self.above(), 3))

        # The program ends: all as it was, and the user's choice never changed meanwhile.
        proc.terminate()
        proc.wait(5)
        self.assertTrue(self.w.wait_for(self.above, 3), "not above after the program ended")
        time.sleep(0.3)
        again = self.cpu_over()
        self.assertGreater(again, 3 * resting, "the animation did not come back (ms: %.1f "
                           "again, %.1f resting, %.1f playing)" % (again, resting, playing))
        self.assertEqual(self.w.prop("_DESKWATCH_STATE"), state_line)
        with open(self.state_file, "rb") as f:
            self.assertEqual(f.read(), saved)
        self.assertIsNone(self.w.proc.poll(), self.w.stderr())


if __name__ == "__main__":
    unittest.main()
