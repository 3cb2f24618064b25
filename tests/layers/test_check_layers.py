"""scripts/check-layers on small made-up source trees: what it lets through and what it stops."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

LAYERS = """\
if(WIN32)
  set(dw_layers platform/local_time platform/files text ui weather shell/front shell/win32 app)
else()
  set(dw_layers platform/local_time platform/files text ui weather shell/front shell/x11 app)
endif()
"""


def run_on(files):
    """Runs the checker on a tree of {path: text}; gives (exit status, stderr)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        (src / "CMakeLists.txt").write_text(LAYERS)
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        done = subprocess.run([sys.executable, str(CHECKER), str(src)],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_includes_of_its_own_layer_and_below_pass(self):
        status, err = run_on({
            "platform/local_time.h": "",
            "platform/files.h": '#include "platform/local_time.h"\n',
            "platform/local_time/local.cpp": '#include "platform/files.h"\n',
            "text/values.h": '#include "platform/local_time.h"\n',
            "weather/widget.h": '#include "text/values.h"\n#include <vector>\n',
            "weather/refresh.cpp": '#include "weather/refresh.h"\n#include "weather/widget.h"\n',
            "shell/shell.h": '#include "weather/widget.h"\n',
            "shell/x11/x11_shell.cpp": '#include "shell/shell.h"\n#include "shell/front/timers.h"\n',
            "shell/win32/win32_shell.cpp": '#include "shell/shell.h"\n',
            "app/main.cpp": '#include "shell/x11/x11_shell.h"\n#include "weather/refresh.h"\n',
        })
        self.assertEqual(status, 0, err)

    def test_an_include_from_above_fails_and_is_named(self):
        cases = [
            ("text/values.h", '#include "weather/widget.h"\n', "text/values.h:1"),
            ("ui/widget.cpp", '\n#include "weather/refresh.h"\n', "ui/widget.cpp:2"),
            # A header beside the shells' folders is the shell's, above the handlers.
            ("weather/refresh.h", '  #  include "shell/shell.h"\n', "weather/refresh.h:1"),
            ("platform/files/files.cpp", '#include "text/values.h"\n', "platform/files/files.cpp:1"),
            ("shell/front/timers.cpp", '#include "shell/x11/x11_shell.h"\n', "shell/front/timers.cpp:1"),
            # The two ports are peers: neither includes the other.
            ("shell/win32/bitmap.cpp", '#include "shell/x11/canvas.h"\n', "shell/win32/bitmap.cpp:1"),
            ("shell/x11/canvas.cpp", '#include "shell/win32/bitmap.h"\n', "shell/x11/canvas.cpp:1"),
        ]
        for path, text, where in cases:
            with self.subTest(path=path):
                status, err = run_on({path: text})
                self.assertEqual(status, 1, err)
                self.assertIn(where, err)


if __name__ == "__main__":
    unittest.main()
