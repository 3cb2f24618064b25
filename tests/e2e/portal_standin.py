"""A stand-in for the freedesktop settings portal on a private session bus: owns
org.freedesktop.portal.Desktop, answers ReadOne and Read of ("org.freedesktop.appearance",
"color-scheme") with the scheme it holds, and emits SettingChanged when a line "set N" comes
on its standard input. It speaks the D-Bus wire protocol itself (little-endian, the few
messages it needs), written apart from the widget's own client so the two check each other.

    bus = PrivateBus.start(test_case, tmp)          # dbus-daemon of the test's own
    portal = Portal.start(test_case, bus, scheme=1)  # 1: prefer dark
    portal.set(0)                                    # the system changed its mind
    env = {"DBUS_SESSION_BUS_ADDRESS": bus.address}
"""

import os
import select
import socket
import struct
import subprocess
import sys
import time

APPEARANCE, COLOR_SCHEME = "org.freedesktop.appearance", "color-scheme"
SETTINGS = "org.freedesktop.portal.Settings"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


# -- the wire ------------------------------------------------------------------------------
def _pad(b, n):
    return b + b"\0" * (-len(b) % n)


def _string(b, s):
    s = s.encode()
    return _pad(b, 4) + struct.pack("<I", len(s)) + s + b"\0"


def _signature(b, s):
    return b + bytes([len(s)]) + s.encode() + b"\0"


def message(kind, serial, fields, signature="", body=b"", flags=0):
    """kind 1 call, 2 reply, 3 error, 4 signal; fields: (code, type, value)."""
    if signature:
        fields = list(fields) + [(8, "g", signature)]
    head = b""
    for code, typ, value in fields:
        head = _pad(head, 8) + bytes([code])
        head = _signature(head, typ)
        if typ == "u":
            head = _pad(head, 4) + struct.pack("<I", value)
        elif typ == "g":
            head = _signature(head, value)
        else:
            head = _string(head, value)
    fixed = b"l" + bytes([kind, flags, 1]) + struct.pack("<III", len(body), serial, len(head))
    return _pad(fixed + head, 8) + body


def parse(data):
    """(message, rest) from the bytes received so far; message None while incomplete."""
    if len(data) < 16:
        return None, data
    body_len, serial, fields_len = struct.unpack("<III", data[4:16])
    total = ((16 + fields_len + 7) // 8) * 8 + body_len
    if len(data) < total:
        return None, data
    m, at = {"type": data[1], "serial": serial}, 16
    while at < 16 + fields_len:
        at = (at + 7) // 8 * 8
        code, sig_len = data[at], data[at + 1]
        typ = data[at + 2:at + 2 + sig_len].decode()
        at += 3 + sig_len
        if typ == "u":
            at = (at + 3) // 4 * 4
            m[code] = struct.unpack("<I", data[at:at + 4])[0]
            at += 4
        elif typ == "g":
            n = data[at]
            m[code] = data[at + 1:at + 1 + n].decode()
            at += 2 + n
        else:
            at = (at + 3) // 4 * 4
            n = struct.unpack("<I", data[at:at + 4])[0]
            m[code] = data[at + 4:at + 4 + n].decode()
            at += 5 + n
    start = ((16 + fields_len + 7) // 8) * 8
    m["body"] = data[start:total]
    return m, data[total:]


def strings(body):
    out, at = [], 0
    while at + 4 <= len(body):
        at = (at + 3) // 4 * 4
        n = struct.unpack("<I", body[at:at + 4])[0]
        out.append(body[at + 4:at + 4 + n].decode())
        at += 5 + n
    return out


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        line = b""
        while not line.endswith(b"\r\n"):
            line += self.sock.recv(1)
        if not line.startswith(b"OK"):
            raise RuntimeError("the bus refused us: %r" % line)
        self.sock.sendall(b"BEGIN\r\n")
        self.serial, self.data = 0, b""
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "RequestName", "su", _pad(_string(b"", "org.freedesktop.portal.Desktop"), 4)
                  + struct.pack("<I", 4))

    def send(self, kind, fields, signature="", body=b""):
        self.serial += 1
        self.sock.sendall(message(kind, self.serial, fields, signature, body))
        return self.serial

    def call(self, dest, path, iface, member, signature="", body=b""):
        serial = self.send(1, [(1, "o", path), (6, "s", dest), (2, "s", iface), (3, "s", member)],
                           signature, body)
        while True:  # its answer; anything else before it is dropped
            m = self.receive()
            if m.get(5) == serial:
                if m["type"] == 3:
                    raise RuntimeError("%s failed: %s" % (member, m.get(4)))
                return m

    def receive(self):
        while True:
            m, self.data = parse(self.data)
            if m:
                return m
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError
            self.data += chunk


def variant_u(b, value, wraps=0):
    """b with a variant holding the number (in `wraps` more variants) appended: its number
    aligned from the start of the body b begins."""
    for _ in range(wraps):
        b = _signature(b, "v")
    return _pad(_signature(b, "u"), 4) + struct.pack("<I", value)


def serve(path, scheme, methods):
    conn = Connection(path)
    print("ready", flush=True)
    while True:
        if not conn.data:
            ready, _, _ = select.select([conn.sock, sys.stdin], [], [])
        else:
            ready = [conn.sock]
        if sys.stdin in ready:
            line = sys.stdin.readline()
            if not line:
                return
            scheme = int(line.split()[1])
            body = _string(_string(b"", APPEARANCE), COLOR_SCHEME)
            conn.send(4, [(1, "o", PORTAL_PATH), (2, "s", SETTINGS), (3, "s", "SettingChanged")],
                      "ssv", variant_u(body, scheme))
            print("sent %d" % scheme, flush=True)
        if conn.sock in ready:
            try:
                m = conn.receive()
            except EOFError:
                return
            if m["type"] != 1:
                continue
            reply_to = [(5, "u", m["serial"])] + ([(6, "s", m[7])] if 7 in m else [])
            if m.get(3) in methods and strings(m["body"]) == [APPEARANCE, COLOR_SCHEME]:
                conn.send(2, reply_to, "v", variant_u(b"", scheme, 1 if m[3] == "Read" else 0))
                print("asked %s" % m[3], flush=True)
            else:
                conn.send(3, reply_to + [(4, "s", "org.freedesktop.DBus.Error.UnknownMethod")])


# -- for the tests ---------------------------------------------------------------------------
class PrivateBus:
    """A dbus-daemon of the test's own, on a socket in its directory; stopped at cleanup."""

    @classmethod
    def start(cls, case, tmp):
        self = cls()
        path = os.path.join(tmp, "bus")
        config = os.path.join(tmp, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % path)
        self.proc = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork",
                                      "--print-address=1"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        case.addCleanup(self.stop)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")
        self.path = path
        return self

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


class Portal:
    """This file run as the portal on the bus, fed its scheme through its standard input."""

    @classmethod
    def start(cls, case, bus, scheme, methods=("ReadOne", "Read")):
        """methods: what it answers; an older portal has Read only."""
        self = cls()
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), bus.path,
                                      str(scheme)] + list(methods), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        case.addCleanup(self.stop)
        if self.proc.stdout.readline().strip() != b"ready":
            raise RuntimeError("the portal stand-in did not start")
        return self

    def set(self, scheme):
        self.proc.stdin.write(b"set %d\n" % scheme)
        self.proc.stdin.flush()
        while True:  # past the notes of the questions it answered
            line = self.proc.stdout.readline().strip()
            if not line:
                raise RuntimeError("the portal stand-in did not send the change")
            if line == b"sent %d" % scheme:
                return

    def stop(self):
        self.proc.stdin.close()
        self.proc.wait(10)
        self.proc.stdout.close()


if __name__ == "__main__":
    serve(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
