"""Screenshots of the widget at fixed moments, and a comparison of two sets of them: how a
change that must not alter what the widget looks like (a rework of a shell) is checked, pixel
for pixel, on Linux and on Windows under Wine.

    # Linux: a deskwatch binary on a private Xvfb with openbox (deskwatch_e2e.Desktop)
    python3 tests/e2e/tools/screens.py shoot --bin build/release/src/app/deskwatch --out shots/x11
    # Windows under Wine (win32_e2e.WineDesktop), from a windows build directory
    python3 tests/e2e/tools/screens.py shoot --wine build/windows --out shots/wine
    # every AFTER picture must have a pixel-identical twin among the BEFORE ones of its kind
    python3 tests/e2e/tools/screens.py compare shots-before/x11 shots-after/x11 --diffs diffs/x11

The wall clock is frozen by libfaketime (an absolute FAKETIME, the monotonic clock left to
run, so timers and the animation go on) and the weather comes from the local fixture server
(weather_server.py, normal.html with its sun), so the digits, the date, the weather texts and
the icon are the same on every run. The astronaut keeps moving: each kind is shot many times
and kept as a set of distinct pictures, and the comparison is between sets.

Kinds (each at scale 1 and, with DESKWATCH_SCALE=2, at scale 2 as "<kind>-x2"):
  rest         the pointer away from the widget
  hover        the pointer resting on 超级按钮_时钟_增: its pointed-at look and its tip
  weather-tip  the pointer resting on 标签_天气1: the weather's tip
--look dark starts the widget with the dark face chosen (its state file says look=dark).
Pictures are cut to the widget's window, with the tip's window where one shows. shoot writes
<kind>-NNN.png (distinct pictures only) and shots.json (for each picture: how often it was
seen, where it was cut from, the astronaut's box and the tip's in it). compare exits 1 when
some AFTER picture has no twin, and with --diffs writes, for each, the nearest BEFORE picture's
differing pixels in red over the AFTER picture dimmed. Where only the astronaut's box differs
it says whether some BEFORE picture of that scale shows the same frame (a frame the kind's
BEFORE pictures happened to miss; not counted as a difference in the exit status) or none
does. --shots sets how many pictures a kind gets;
more BEFORE than AFTER pictures leave fewer frames missed. Under Wine DESKWATCH_EXE,
DESKWATCH_DRIVER and DESKWATCH_TRUST, when set, win over the build directory's programs (one
driver can read both builds), and the prefix is DESKWATCH_WINE_E2E_PREFIX or a throw-away one
of this tool's own.
"""

import argparse
import hashlib
import json
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(E2E, "win32"))
from deskwatch_e2e import Desktop  # noqa: E402
from weather_server import WeatherServer  # noqa: E402

FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"
FROZEN_AT = "2025-05-17 09:41:26"  # no "@": libfaketime holds the wall clock there
BUTTON = "超级按钮_时钟_增"
WEATHER = "标签_天气1"
ANIMATION = "图片框1"
AWAY = (2, 2)  # where the pointer rests for "rest": a screen corner, off the widget


# -- PNG (RGB, 8 bits) without any library beyond zlib -----------------------------------
def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rgb):
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height,
                                                                    8, 2, 0, 0, 0))
                + _chunk(b"IDAT", zlib.compress(rows, 6)) + _chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rgb bytes) of an 8-bit RGB PNG without interlacing, as write_png makes
    them (every row filter is undone, so one saved by another program reads too)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, width = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 2, 0):
                raise ValueError("%s: not 8-bit RGB without interlacing" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, out, prev = zlib.decompress(idat), width * 3, bytearray(), bytearray(width * 3)
    for y in range(height):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if f else 0):
            a = row[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return width, height, bytes(out)


# -- shooting ----------------------------------------------------------------------------
def crop(img, rect):
    x, y, w, h = rect
    return b"".join(img.data[((y + j) * img.width + x) * 3:((y + j) * img.width + x + w) * 3]
                    for j in range(h))


def union(a, b, width, height):
    """The rectangle holding both, cut to the screen."""
    x0, y0 = max(min(a[0], b[0]), 0), max(min(a[1], b[1]), 0)
    x1 = min(max(a[0] + a[2], b[0] + b[2]), width)
    y1 = min(max(a[1] + a[3], b[1] + b[3]), height)
    return (x0, y0, x1 - x0, y1 - y0)


def frozen_certificate(directory):
    """The fixture server's certificate, made valid from 2020 for twenty years: the widget
    checks it against its frozen clock, which the server's own two-day one would not cover."""
    os.makedirs(directory, exist_ok=True)
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", os.path.join(directory, "key.pem"),
         "-out", os.path.join(directory, "cert.pem"), "-days", "7300", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
        env=dict(os.environ, LD_PRELOAD=FAKETIME_LIB, FAKETIME="2020-01-01 00:00:00"),
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def frozen_clock_env():
    return {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": FROZEN_AT, "DONT_FAKE_MONOTONIC": "1",
            "FAKETIME_DONT_RESET": "1", "TZ": "Asia/Shanghai"}


def remembered(look):
    """The state file's text a widget with that look chosen starts from; None for the light."""
    return None if look == "light" else "version=1\nlook=%s\n" % look


class X11Session:
    """The Linux widget on deskwatch_e2e's desktop."""

    def __init__(self, case, scale, look="light"):
        self.desk = Desktop.start(case)
        if remembered(look):
            os.makedirs(os.path.join(self.desk.tmp, "state", "deskwatch"))
            with open(os.path.join(self.desk.tmp, "state", "deskwatch", "state"), "w") as f:
                f.write(remembered(look))
        frozen_certificate(os.path.join(self.desk.tmp, "server"))
        self.srv = WeatherServer.start(case, self.desk.tmp, "normal.html")
        env = dict(self.srv.widget_env(), DESKWATCH_SCALE=str(scale))
        # start_widget's faketime starts a running clock ("@..."); this one stands still.
        env.update(frozen_clock_env())
        self.w = self.desk.start_widget(env=env, search_host=self.srv.host())
        self.on_screen = self._viewable_tops()

    def move(self, x, y):
        self.desk.move_to(x, y)

    def widget_rect(self):
        return self.w.geometry()

    def control_rect(self, name):
        return self.w.control_rect(name)

    def text(self, name):
        return self.w.text(name)

    def _viewable_tops(self):
        out = self.desk.run("xwininfo", "-root", "-children")
        found = {}
        for line in out.splitlines():
            fields = line.split()
            if not fields or not fields[0].startswith("0x"):
                continue
            info = self.desk.run("xwininfo", "-id", fields[0], check=False)
            if "IsViewable" in info and "Override Redirect State: yes" in info:
                g = dict(re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height)"
                                    r":\s+(-?\d+)", info))
                found[fields[0]] = tuple(int(g[k]) for k in ("Absolute upper-left X",
                                                            "Absolute upper-left Y",
                                                            "Width", "Height"))
        return found

    def tip_rect(self):
        """The tip's window: an override-redirect top-level window shown since the start."""
        new = [r for wid, r in self._viewable_tops().items() if wid not in self.on_screen]
        return new[0] if len(new) == 1 else None


class WineSession:
    """The Windows widget under Wine on win32_e2e's desktop, the certificate trusted in the
    prefix and the weather fetched from localhost (Wine's TLS checks a name, not an address)."""

    def __init__(self, case, scale, look="light"):
        from win32_e2e import WineDesktop

        class LocalhostServer(WeatherServer):
            def url(self, path):
                return "https://localhost:%d%s" % (self.port, path)

            def host(self):
                return "localhost:%d" % self.port

        self.desk = WineDesktop.start(case)
        frozen_certificate(os.path.join(self.desk.tmp, "server"))
        self.srv = LocalhostServer.start(case, self.desk.tmp, "normal.html")
        self.desk.trust(self.srv.cert)
        env = dict(frozen_clock_env(), DESKWATCH_SCALE=str(scale))
        if remembered(look):
            # A first run's start, then the look chosen: what the widget finds at its start.
            self.desk.start_widget(wait=False, args=("--reset",)).wait_exit(120)
            path = self.desk.state_file()
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(remembered(look))
        self.w = self.desk.start_widget(search_host=self.srv.host(), env=env,
                                        reset=not remembered(look))

    def move(self, x, y):
        self.desk.ask("move %d %d" % (x, y))

    def widget_rect(self):
        return self.w.rect()

    def control_rect(self, name):
        return self.w.control_rect(name)

    def text(self, name):
        return self.w.text(name)

    def tip_rect(self):
        t = self.desk.ask("tipwindow")
        return None if t == "none" else tuple(int(v) for v in t.split())


def shoot_kind(s, kind, rect_of, shots, every, out, manifest, tip=None):
    seen = {}
    anim = s.control_rect(ANIMATION)
    for _ in range(shots):
        img = s.desk.screenshot()
        rect = rect_of()
        pixels = crop(img, rect)
        key = hashlib.sha256(repr(rect).encode() + pixels).hexdigest()
        if key not in seen:
            name = "%s-%03d.png" % (kind, len(seen))
            write_png(os.path.join(out, name), rect[2], rect[3], pixels)
            seen[key] = {"file": name, "seen": 0, "rect": rect,
                         "animation": (anim[0] - rect[0], anim[1] - rect[1], anim[2], anim[3]),
                         "tip": tip and (tip[0] - rect[0], tip[1] - rect[1], tip[2], tip[3])}
        seen[key]["seen"] += 1
        # Uneven gaps, so the pictures fall on every phase of the animation alike.
        time.sleep(random.uniform(0, 2 * every))
    manifest[kind] = list(seen.values())
    print("%-16s %d shots, %d distinct" % (kind, shots, len(seen)), flush=True)


def rest_on(s, name, timeout=10):
    """Rests the pointer on a control (coming from off the widget) until its tip shows; the
    rectangle holding the widget and the tip, and the tip's."""
    s.move(*AWAY)
    # Under Wine the last tip goes a few hundred ms after the pointer has: it must not be
    # taken for the new one.
    deadline = time.monotonic() + timeout
    while s.tip_rect():
        if time.monotonic() > deadline:
            raise RuntimeError("the last tip stayed")
        time.sleep(0.05)
    x, y, w, h = s.control_rect(name)
    s.move(x + w // 2, y + h // 2)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        tip = s.tip_rect()
        if tip:
            time.sleep(0.3)  # drawn, not only mapped
            return union(s.widget_rect(), tip, Desktop.WIDTH, Desktop.HEIGHT), tip
        time.sleep(0.05)
    raise RuntimeError("no tip shown on %s" % name)


def shoot(args):
    os.makedirs(args.out, exist_ok=True)
    if args.wine:
        build = os.path.abspath(args.wine)
        for var, rel in (("DESKWATCH_EXE", "src/app/deskwatch.exe"),
                         ("DESKWATCH_DRIVER", "tests/e2e/win32/dwdrive.exe"),
                         ("DESKWATCH_TRUST", "tests/support/trust_certificate.exe")):
            os.environ.setdefault(var, os.path.join(build, rel))
        # A prefix of its own, never the user's nor the one the tests are using.
        os.environ.setdefault("DESKWATCH_WINE_E2E_PREFIX", os.path.join(
            tempfile.gettempdir(), "deskwatch-screens-wine-%d" % os.getuid()))
    elif args.bin:
        os.environ["DESKWATCH_BIN"] = os.path.abspath(args.bin)
    manifest = {"system": "wine" if args.wine else "x11", "frozen_at": FROZEN_AT,
                "kinds": {}}
    for scale in (1, 2):
        suffix = "" if scale == 1 else "-x%d" % scale
        case = unittest.TestCase()
        try:
            s = (WineSession if args.wine else X11Session)(case, scale, args.look)
            # The weather and its icon are in before the first picture.
            if not s.w.wait_for(lambda: s.text(WEATHER) == "7℃", 30):
                raise RuntimeError("no weather from the fixture server: %r" % s.text(WEATHER))
            if not s.w.wait_for(lambda: len(s.srv.gets()) >= 2, 10):
                raise RuntimeError("the icon was not fetched: %r" % s.srv.gets())
            time.sleep(1)
            s.move(*AWAY)
            time.sleep(0.5)
            rect = s.widget_rect()
            shoot_kind(s, "rest" + suffix, lambda: rect, args.shots, args.every, args.out,
                       manifest["kinds"])
            for kind, name in (("hover", BUTTON), ("weather-tip", WEATHER)):
                rect, tip = rest_on(s, name)
                shoot_kind(s, kind + suffix, lambda: rect, args.shots, args.every, args.out,
                           manifest["kinds"], tip)
        finally:
            case.doCleanups()
    with open(os.path.join(args.out, "shots.json"), "w") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)


# -- comparing ---------------------------------------------------------------------------
def differing(a, b, width, height):
    """The count and bounding box (x, y, w, h) of the pixels that differ, and where they are."""
    where = []
    stride = width * 3
    for y in range(height):
        ra, rb = a[y * stride:(y + 1) * stride], b[y * stride:(y + 1) * stride]
        if ra == rb:
            continue
        for x in range(width):
            if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]:
                where.append((x, y))
    if not where:
        return 0, None, where
    xs, ys = [p[0] for p in where], [p[1] for p in where]
    return len(where), (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1), where


def rows_differing(a, b, width, height):
    stride = width * 3
    return sum(a[y * stride:(y + 1) * stride] != b[y * stride:(y + 1) * stride]
               for y in range(height))


def within(box, outer):
    return (outer[0] <= box[0] and outer[1] <= box[1] and box[0] + box[2] <= outer[0] + outer[2]
            and box[1] + box[3] <= outer[1] + outer[3])


def scale_of(kind):
    return kind.rsplit("-x", 1)[1] if "-x" in kind else "1"


def same_frame(a, o):
    """Whether two pictures show the same astronaut, compared where neither has a tip over it."""
    ax, ay, w, h = a["animation"]
    ox, oy = o["animation"][:2]
    covers = [(t[0] - x, t[1] - y, t[2], t[3]) for t, x, y in ((a.get("tip"), ax, ay),
                                                               (o.get("tip"), ox, oy)) if t]
    for j in range(h):
        free = bytearray(b"\1") * w
        for tx, ty, tw, th in covers:
            lo, hi = min(max(tx, 0), w), min(max(tx + tw, 0), w)
            if ty <= j < ty + th and hi > lo:
                free[lo:hi] = bytes(hi - lo)
        pa, po = ((ay + j) * a["w"] + ax) * 3, ((oy + j) * o["w"] + ox) * 3
        if all(free):
            if a["rgb"][pa:pa + w * 3] != o["rgb"][po:po + w * 3]:
                return False
            continue
        for i in range(w):
            if free[i] and a["rgb"][pa + i * 3:pa + i * 3 + 3] != o["rgb"][po + i * 3:po + i * 3 + 3]:
                return False
    return True


def compare(args):
    def load(folder):
        with open(os.path.join(folder, "shots.json")) as f:
            m = json.load(f)
        for entries in m["kinds"].values():
            for e in entries:
                e["w"], e["h"], e["rgb"] = read_png(os.path.join(folder, e["file"]))
        return m["kinds"]

    before, after = load(args.before), load(args.after)
    if args.diffs:
        os.makedirs(args.diffs, exist_ok=True)
    all_same = True
    for kind in after:
        olds = before.get(kind, [])
        twins = {(o["w"], o["h"], o["rgb"]) for o in olds}
        lines, missed_frames = [], 0
        for a in after[kind]:
            if (a["w"], a["h"], a["rgb"]) in twins:
                continue
            same_size = [o for o in olds if (o["w"], o["h"]) == (a["w"], a["h"])]
            if not same_size:
                lines.append(("%dx%d, no BEFORE picture of that size (BEFORE: %s)"
                          % (a["w"], a["h"],
                             ", ".join(sorted({"%dx%d" % (o["w"], o["h"]) for o in olds}))
                             or "none"), a["file"]))
                continue
            # The full count only for the few BEFORE pictures differing in the fewest rows.
            same_size.sort(key=lambda o: rows_differing(a["rgb"], o["rgb"], a["w"], a["h"]))
            n, box, where, nearest = min(
                (differing(a["rgb"], o["rgb"], a["w"], a["h"]) + (o,) for o in same_size[:4]),
                key=lambda d: d[0])
            note = ""
            anim = tuple(a["animation"])
            tip = a.get("tip")
            if within(box, anim) and not (tip and any(within((x, y, 1, 1), tip)
                                                      for x, y in where)):
                # Only the astronaut differs, nowhere under the tip: a frame this kind's
                # BEFORE pictures missed, if some BEFORE picture at the same scale shows it
                # (one without a tip, if any, shows all of it).
                shown = sorted((bool(o.get("tip")), o["file"])
                               for k, entries in before.items() if scale_of(k) == scale_of(kind)
                               for o in entries if same_frame(a, o))
                shown = [f for _, f in shown]
                note = ("; only in the astronaut's box, whose frame BEFORE %s shows"
                        % shown[0] if shown else "; only in the astronaut's box, a frame no "
                        "BEFORE picture shows")
                missed_frames += bool(shown)
            lines.append(("%d pixels differ, within x=%d y=%d w=%d h=%d%s"
                          % (n, box[0], box[1], box[2], box[3], note),
                          "%s (nearest BEFORE: %s)" % (a["file"], nearest["file"])))
            if args.diffs:
                rgb = bytearray(v // 3 + 128 for v in a["rgb"])
                for x, y in where:
                    o = (y * a["w"] + x) * 3
                    rgb[o:o + 3] = b"\xff\x00\x00"
                write_png(os.path.join(args.diffs, "diff-" + a["file"]), a["w"], a["h"],
                          bytes(rgb))
        total = len(after[kind])
        if lines:
            # A picture the same as a BEFORE one but for the astronaut's frame, which another
            # BEFORE picture shows, is no difference: the BEFORE pictures missed that moment.
            all_same = all_same and missed_frames == len(lines)
            print("%s: %d of %d AFTER pictures have no identical BEFORE twin (BEFORE has %d)"
                  % (kind, len(lines), total, len(olds)))
            # Pictures that differ alike (the same count, box and note) come as one line.
            alike = {}
            for what, which in lines:
                alike.setdefault(what, []).append(which)
            for what, which in alike.items():
                print("  %d x %s: %s" % (len(which), what, which[0] if len(which) == 1 else
                                         "%s, ... (%d more)" % (which[0], len(which) - 1)))
        else:
            print("%s: identical (%d AFTER pictures, each found among %d BEFORE)"
                  % (kind, total, len(olds)))
    for kind in before:
        if kind not in after:
            all_same = False
            print("%s: shot BEFORE only" % kind)
    return 0 if all_same else 1


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = p.add_subparsers(dest="command", required=True)
    s = sub.add_parser("shoot")
    where = s.add_mutually_exclusive_group(required=True)
    where.add_argument("--bin", help="the Linux deskwatch binary")
    where.add_argument("--wine", metavar="BUILD_DIR",
                       help="a windows build directory (deskwatch.exe, dwdrive.exe, "
                            "trust_certificate.exe), run under Wine")
    s.add_argument("--out", required=True)
    s.add_argument("--look", choices=("light", "dark"), default="light",
                   help="the face the widget starts with")
    s.add_argument("--shots", type=int, default=60, help="pictures taken of each kind")
    s.add_argument("--every", type=float, default=0.1, help="mean seconds between them")
    c = sub.add_parser("compare")
    c.add_argument("before")
    c.add_argument("after")
    c.add_argument("--diffs", help="where the difference pictures go")
    args = p.parse_args()
    return shoot(args) if args.command == "shoot" else compare(args)


if __name__ == "__main__":
    sys.exit(main() or 0)
