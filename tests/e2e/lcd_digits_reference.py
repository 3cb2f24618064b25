"""The pixels the clock's labels must show: the time drawn from assets/lcd-digits.bin here, on
its own, as the widget's caption rules place a single-line label's text (centred both ways,
cut to the box) and as pixman composites a coverage mask (X11; the Windows port rounds the
same way). Both systems' time areas are compared with these, so they equal each other."""

import os
import struct

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SYMBOLS = "0123456789:"
LCD_TIME, LCD_SECONDS = 48, 20  # the layout's LCD heights at scale 1


def _unpack(packed, size):
    out = bytearray()
    i = 0
    while len(out) < size:
        n = packed[i]
        i += 1
        if n < 128:
            out += packed[i:i + n + 1]
            i += n + 1
        else:
            out += bytes([packed[i]]) * (n - 126)
            i += 1
    if len(out) != size:
        raise ValueError("a mask of the wrong size")
    return bytes(out)


def load_masks(path=os.path.join(ASSETS, "lcd-digits.bin")):
    """{pixel height: (line height, {symbol: (advance, left, top, width, height, bytes)})}"""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"DWLD" or data[4] != 1:
        raise ValueError("not a digit mask file")
    faces, at = {}, 6
    for _ in range(data[5]):
        pixels, line = struct.unpack_from("<HH", data, at)
        at += 4
        glyphs = {}
        for symbol in SYMBOLS:
            advance, left, top, width, height, length = struct.unpack_from("<HhhHHH", data, at)
            at += 12
            glyphs[symbol] = (advance, left, top, width, height,
                              _unpack(data[at:at + length], width * height))
            at += length
        faces[pixels] = (line, glyphs)
    return faces


def _half(n):
    return int(n / 2)  # as C++ divides: towards zero


def _mul(a, b):
    t = a * b + 0x80
    return ((t >> 8) + t) >> 8


def draw(faces, pixels, text, width, height, background, colour=(0, 0, 0)):
    """The label's RGB bytes: `text` in the LCD face of `pixels` centred in a width × height box
    of `background`."""
    line, glyphs = faces[pixels]
    rgb = bytearray(bytes(background) * (width * height))
    pen = _half(width - sum(glyphs[c][0] for c in text))
    top = _half(height - line)
    for c in text:
        advance, left, gtop, gw, gh, mask = glyphs[c]
        for j in range(gh):
            y = top + gtop + j
            if not 0 <= y < height:
                continue
            for i in range(gw):
                x = pen + left + i
                m = mask[j * gw + i]
                if not 0 <= x < width or m == 0:
                    continue
                o = (y * width + x) * 3
                for k in range(3):
                    rgb[o + k] = min(255, _mul(colour[k], m) + _mul(rgb[o + k], 255 - m))
        pen += advance
    return bytes(rgb)
