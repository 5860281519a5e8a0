#!/usr/bin/env python3
"""Runs COMMAND on a private X server with a window manager (openbox).

    under_wm.py [--bare] -- COMMAND ARGS...

Window frames, titles and placement are the window manager's work, so tests
of them need one; the shared test display has none. --bare leaves the
window manager out, for a test that clicks into its windows and must not
meet another test's windows on the shared display. The X server takes a
free display number of its own (Xvfb -displayfd) and listens on no network
port. Both it and the window manager end with the command. Exit code 77
(skipped) when Xvfb, openbox or xprop is not installed.
"""

import os
import select
import shutil
import subprocess
import sys
import time

SKIP = 77
READY_SECONDS = 10.0


def start_server():
    read_end, write_end = os.pipe()
    # -noreset: by default the server resets whenever its last client leaves
    # (a probe, or the program between two tests), and a client that connects
    # during the reset is dropped or left waiting for good.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + READY_SECONDS
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def wait_for_manager(env):
    deadline = time.monotonic() + READY_SECONDS
    while time.monotonic() < deadline:
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
        if "window id" in probe.stdout:
            return
        time.sleep(0.05)
    raise RuntimeError("the window manager did not start")


def main(argv):
    if "--" not in argv or not argv[argv.index("--") + 1:]:
        print("usage: under_wm.py [--bare] -- COMMAND ARGS...", file=sys.stderr)
        return 2
    command = argv[argv.index("--") + 1:]
    bare = "--bare" in argv[:argv.index("--")]
    tools = ("Xvfb",) if bare else ("Xvfb", "openbox", "xprop")
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("under_wm.py: missing %s (Debian packages xvfb, openbox, x11-utils); skipped"
              % ", ".join(missing), file=sys.stderr)
        return SKIP
    server, display = start_server()
    manager = None
    try:
        env = dict(os.environ, DISPLAY=display)
        if not bare:
            manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            wait_for_manager(env)
        return subprocess.call(command, env=env)
    except RuntimeError as err:
        print("under_wm.py: %s" % err, file=sys.stderr)
        return 1
    finally:
        for process in (manager, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
