#!/usr/bin/env python3
"""Runs a cross-built web test program under Wine beside local HTTPS test servers.

A Windows program under Wine cannot start the Linux test server itself, so this starts
three of them (tests/support/https_server.py), trusts two certificates in the Wine prefix's
local-machine Root store with trust_certificate.exe (the prefix is the tests' throw-away one,
never the user's, and never the machine's own store), runs the program and stops the servers.

  wine_web_run.py --wine WINE --trust TRUST.exe PROGRAM.exe [program arguments]

WINE is the command that runs a Windows program (a CMake list: words separated by ";").

The program finds the servers in its environment (Windows paths, on Wine's Z: drive):
  DESKWATCH_TEST_SERVER_DIR     the trusted server's folder: requests.log, control, files\\
                                (served by path; files\\page.html is served for /s)
  DESKWATCH_TEST_PORT           its HTTPS port (certificate for localhost and 127.0.0.1)
  DESKWATCH_TEST_PLAIN_PORT     its plain HTTP port
  DESKWATCH_TEST_UNTRUSTED_PORT a server whose certificate nobody trusts
  DESKWATCH_TEST_OTHERNAME_PORT a trusted certificate, made for "other.test" only
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(os.path.dirname(HERE), "https_server.py")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start_server(directory, *extra):
    os.makedirs(directory, exist_ok=True)
    port_file = os.path.join(directory, "port")
    args = [sys.executable, SERVER, "--port-file", port_file, "--cert-dir", directory,
            "--log", os.path.join(directory, "requests.log"),
            "--control", os.path.join(directory, "control")] + list(extra)
    with open(os.path.join(directory, "control"), "w") as f:
        f.write("normal\n")
    process = subprocess.Popen(args)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError("test server exited at start")
        try:
            with open(port_file) as f:
                text = f.read().strip()
            if text:
                return process, int(text)
        except OSError:
            pass
        time.sleep(0.05)
    process.kill()
    raise RuntimeError("test server did not report its port")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--trust", required=True)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    wine = [word for word in options.wine.split(";") if word]

    scratch = tempfile.mkdtemp(prefix="dw-wine-web-")
    servers = []
    try:
        main_dir = os.path.join(scratch, "main")
        files = os.path.join(main_dir, "files")
        os.makedirs(files)
        process, port = start_server(main_dir, "--plain-port-file",
                                     os.path.join(main_dir, "plain-port"), "--root", files,
                                     "--page", os.path.join(files, "page.html"))
        servers.append(process)
        with open(os.path.join(main_dir, "plain-port")) as f:
            plain_port = int(f.read())
        process, untrusted_port = start_server(os.path.join(scratch, "untrusted"))
        servers.append(process)
        process, other_port = start_server(os.path.join(scratch, "other"), "--cert-host",
                                           "other.test")
        servers.append(process)
        for name in ("main", "other"):
            cert = windows_path(os.path.join(scratch, name, "cert.pem"))
            subprocess.run(wine + [options.trust, cert], check=True)

        env = dict(os.environ)
        # The system proxy settings apply on Windows; Wine takes them from these too.
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy"):
            env.pop(name, None)
        env.update({
            "DESKWATCH_TEST_SERVER_DIR": windows_path(main_dir),
            "DESKWATCH_TEST_PORT": str(port),
            "DESKWATCH_TEST_PLAIN_PORT": str(plain_port),
            "DESKWATCH_TEST_UNTRUSTED_PORT": str(untrusted_port),
            "DESKWATCH_TEST_OTHERNAME_PORT": str(other_port),
        })
        return subprocess.run(wine + [options.program] + options.args, env=env).returncode
    finally:
        for process in servers:
            process.terminate()
        for process in servers:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
