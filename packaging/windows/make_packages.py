#!/usr/bin/env python3
"""Makes the two Windows packages of deskwatch from a Windows build: a portable zip and an
NSIS installer, both holding deskwatch.exe and its licence texts.

    make_packages.py --exe EXE --version X.Y.Z --deps-src DIR --out DIR
                     [--strip PATH] [--makensis PATH]

The program goes in without its symbols (a quarter of its size), stripped with the time of
its own linking as the stamp, so the same build gives the same bytes.

The licence texts: the project's own, and the copyright files of the Debian packages whose
code is linked into the .exe (the picture libraries from the source packages the build
compiled, in --deps-src; the compiler's runtime, mingw-w64, zlib and the LCD face from the
installed cross-toolchain and font packages). Text files get Windows line ends.
Writes OUT/deskwatch-VERSION-windows-x64.zip and OUT/deskwatch-VERSION-setup.exe.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# (name in the package, source; "{deps}" is the unpacked Debian sources of the build)
LICENCES = [
    ("LICENSE.txt", os.path.join(ROOT, "LICENSE")),
    ("licenses\\libpng.txt", "{deps}/libpng/debian/copyright"),
    ("licenses\\libjpeg-turbo.txt", "{deps}/libjpeg-turbo/debian/copyright"),
    ("licenses\\giflib.txt", "{deps}/giflib/debian/copyright"),
    ("licenses\\zlib.txt", "/usr/share/doc/libz-mingw-w64/copyright"),
    # the C runtime's start-up and helpers, winpthreads
    ("licenses\\mingw-w64.txt", "/usr/share/doc/mingw-w64-x86-64-dev/copyright"),
    # libstdc++ and libgcc (GPL 3 with the GCC Runtime Library Exception)
    ("licenses\\gcc-runtime.txt", "/usr/share/doc/gcc-mingw-w64-base/copyright"),
    # the LCD face DSEG7 Classic, embedded in the program (SIL Open Font License 1.1)
    ("licenses\\DSEG.txt", "/usr/share/doc/fonts-dseg/copyright"),
]

INDEX = """\
deskwatch.exe is one program: besides deskwatch's own code (LICENSE.txt, MIT) it contains,
linked in or embedded, the works below. Each file here is the copyright statement of the
Debian package the part was built from.

  libpng.txt          libpng 1.6 (PNG pictures)
  libjpeg-turbo.txt   libjpeg-turbo (JPEG pictures); this software is based in part on the
                      work of the Independent JPEG Group
  giflib.txt          giflib (GIF pictures)
  zlib.txt            zlib (used by libpng)
  mingw-w64.txt       the mingw-w64 runtime and winpthreads
  gcc-runtime.txt     the GCC runtime libraries (libstdc++, libgcc)
  DSEG.txt            the DSEG7 Classic font (the clock's LCD face)
"""


def windows_text(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def link_time(exe):
    """The TimeDateStamp of a PE file's header."""
    with open(exe, "rb") as f:
        head = f.read(4096)
    pe = struct.unpack_from("<I", head, 0x3C)[0]
    if head[pe:pe + 4] != b"PE\0\0":
        sys.exit("make_packages: %s is no Windows program" % exe)
    return struct.unpack_from("<I", head, pe + 8)[0]


def stripped(strip, exe, out):
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(link_time(exe)))
    subprocess.run([strip, "-o", out, exe], env=env, check=True)
    with open(out, "rb") as f:
        return f.read()


def stage(args, folder):
    """Fills FOLDER with the package's files; returns their names (Windows form), sorted."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "licenses"))
    files = {"deskwatch.exe": stripped(args.strip, args.exe, os.path.join(folder, "deskwatch.exe"))}
    for name, source in LICENCES:
        path = source.format(deps=args.deps_src)
        if not os.path.isfile(path):
            sys.exit("make_packages: missing licence text %s" % path)
        files[name] = windows_text(open(path, "rb").read())
    files["licenses\\README.txt"] = windows_text(INDEX.encode())
    for name, data in files.items():
        with open(os.path.join(folder, *name.split("\\")), "wb") as f:
            f.write(data)
    return sorted(files)


def write_zip(path, folder, names, top):
    tmp = path + ".part"
    # Fixed times and order: the same build gives the same zip.
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(top + "/" + name.replace("\\", "/"), (2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, open(os.path.join(folder, *name.split("\\")), "rb").read())
    os.replace(tmp, path)


def write_nsis_lists(path, folder, names):
    """files.nsh: INSTALL_FILES and UNINSTALL_FILES, one folder at a time."""
    by_dir = {}
    for name in names:
        d, _, base = name.rpartition("\\")
        by_dir.setdefault(d, []).append(base)
    out = ["!macro INSTALL_FILES"]
    for d in sorted(by_dir):
        out.append('  SetOutPath "$INSTDIR%s"' % ("\\" + d if d else ""))
        for base in by_dir[d]:
            src = os.path.join(folder, *(d.split("\\") if d else []), base)
            out.append('  File "%s"' % src)
    out.append('  SetOutPath "$INSTDIR"')
    out.append("!macroend")
    out.append("!macro UNINSTALL_FILES")
    for d in sorted(by_dir, reverse=True):
        for base in by_dir[d]:
            out.append('  Delete "$INSTDIR\\%s"' % (d + "\\" + base if d else base))
        if d:
            out.append('  RMDir "$INSTDIR\\%s"' % d)
    out.append("!macroend")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--version", required=True)
    p.add_argument("--deps-src", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--makensis", default="makensis")
    p.add_argument("--strip", default="x86_64-w64-mingw32-strip")
    args = p.parse_args()

    top = "deskwatch-%s" % args.version
    folder = os.path.join(args.out, "stage", top)
    names = stage(args, folder)
    os.makedirs(args.out, exist_ok=True)
    zip_path = os.path.join(args.out, "%s-windows-x64.zip" % top)
    write_zip(zip_path, folder, names, top)

    nsh = os.path.join(args.out, "stage", "files.nsh")
    write_nsis_lists(nsh, folder, names)
    setup = os.path.join(args.out, "%s-setup.exe" % top)
    subprocess.run([args.makensis, "-V2", "-INPUTCHARSET", "UTF8",
                    "-DVERSION=%s" % args.version, "-DSTAGE=%s" % os.path.dirname(nsh),
                    "-DOUTFILE=%s" % setup, os.path.join(HERE, "deskwatch.nsi")], check=True)
    print(zip_path)
    print(setup)


if __name__ == "__main__":
    main()
