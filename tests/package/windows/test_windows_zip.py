"""The portable zip of the Windows build: one folder holding exactly deskwatch.exe (the one
just built, without its symbols) and the licence texts of what it is made of, readable on
Windows."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "packaging", "windows"))
from make_packages import stripped  # noqa: E402

# Each licence text, a phrase that shows it is the right one, and a trace in the .exe of
# the part it covers (so a part the program is made of has its text beside it).
LICENCES = [
    ("LICENSE.txt", b"the deskwatch developers", None),
    ("licenses/libpng.txt", b"libpng", b"libpng"),
    ("licenses/libjpeg-turbo.txt", b"Independent JPEG Group", b"libjpeg-turbo"),
    ("licenses/giflib.txt", b"Eric S. Raymond", b"DGifOpen"),
    ("licenses/zlib.txt", b"Jean-loup Gailly", b"Mark Adler"),
    ("licenses/mingw-w64.txt", b"winpthreads", b"Mingw-w64 runtime failure"),
    ("licenses/gcc-runtime.txt", b"GCC RUNTIME LIBRARY EXCEPTION", b"GCC: (GNU)"),
    ("licenses/DSEG.txt", b"OFL-1.1", b"DSEG7"),
]


class ZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(os.environ["DESKWATCH_ZIP"])
        cls.top = "deskwatch-%s/" % os.environ["DESKWATCH_VERSION"]
        with open(os.environ["DESKWATCH_EXE"], "rb") as f:
            cls.exe = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def read(self, name):
        return self.zip.read(self.top + name)

    def test_holds_exactly_the_program_and_the_licence_texts(self):
        expected = {self.top + n for n in ["deskwatch.exe", "licenses/README.txt"]}
        expected |= {self.top + n for n, _, _ in LICENCES}
        self.assertEqual(set(self.zip.namelist()), expected)
        self.assertIsNone(self.zip.testzip())
        with tempfile.TemporaryDirectory() as tmp:
            built = stripped(os.environ["DESKWATCH_STRIP"], os.environ["DESKWATCH_EXE"],
                             os.path.join(tmp, "deskwatch.exe"))
        self.assertEqual(self.read("deskwatch.exe"), built)
        self.assertLess(len(built), len(self.exe))

    def test_each_licence_text_is_its_parts_and_the_part_is_in_the_program(self):
        for name, phrase, trace in LICENCES:
            with self.subTest(name):
                text = self.read(name)
                self.assertIn(phrase, text)
                # Windows line ends throughout, so Notepad of any age shows the lines.
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))
                if trace:
                    self.assertIn(trace, self.exe)

    def test_the_program_carries_its_icon(self):
        # Explorer, the Start menu and the installed-programs list take the first icon
        # resource (type 3, with its group, type 14) of the .exe: the widget's own picture.
        icon = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                            "packaging", "icons", "deskwatch.png")
        with open(icon, "rb") as f:
            size = len(f.read())
        dump = subprocess.run([os.environ["DESKWATCH_OBJDUMP"], "-x", os.environ["DESKWATCH_EXE"]],
                              capture_output=True, text=True, check=True).stdout
        table = dump.split("The .rsrc Resource Directory section:", 1)[1]
        types = re.findall(r"^\S+   Entry: ID: 0x([0-9a-f]+)", table, re.M)
        self.assertIn("000003", types)
        self.assertIn("00000e", types)
        self.assertIn("Size: 0x%06x" % size, table)


if __name__ == "__main__":
    unittest.main()
