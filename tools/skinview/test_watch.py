#!/usr/bin/env python3
"""skinview --watch: a good save of the skin replaces the window, a bad one keeps it and names the problem.

Runs skinview (through the emulator given on the command line) on a copy of a small skin, changes the
copy twice and reads skinview's standard error until the expected lines come (or a generous limit
passes, which fails the test).

    test_watch.py <emulator> <skinview.exe>
"""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

LIMIT = int(os.environ.get("WATCH_LIMIT", "90"))  # seconds for each expected line; the lines normally come within a second

CONFIG = """<?xml version="1.0" encoding="UTF-16"?>
<directui version="1.0">
  <theme name="t"/>
  <ducontrol>
    <duwindow name="main" width="200" height="80">
      <static name="label" left="10" top="10" width="180" height="20" text="%s"/>
    </duwindow>
  </ducontrol>
</directui>
"""


def write_config(folder, text):
    data = text.replace("\n", "\r\n").encode("utf-16-le")
    with open(os.path.join(folder, "config.xml"), "wb") as out:
        out.write(b"\xff\xfe" + data)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    emulator, skinview = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="skinview-watch-")
    process = None
    try:
        write_config(folder, CONFIG % "first")
        command = [emulator, skinview, windows_path(folder), "main", "--watch"] if emulator else [skinview]
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, errors="replace")
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(line.rstrip("\n")) for line in process.stderr],
                         daemon=True).start()
        seen = []

        def wait_for(part):
            end = time.monotonic() + LIMIT
            while time.monotonic() < end:
                try:
                    line = lines.get(timeout=0.5)
                except queue.Empty:
                    if process.poll() is not None:
                        break
                    continue
                seen.append(line)
                if part in line:
                    return
            raise AssertionError("no line with %r; skinview wrote:\n%s" % (part, "\n".join(seen)))

        # Let the window come up before the first change (a change before the watch starts is not seen).
        time.sleep(2)
        write_config(folder, CONFIG % "second")
        wait_for("the skin was loaded again")
        write_config(folder, (CONFIG % "third").replace("</duwindow>", "</duwindo>"))
        wait_for("XML error")
        wait_for("the last good window stays")
        if process.poll() is not None:
            raise AssertionError("skinview ended after a bad save")
        print("ok: a good save reloads, a bad one keeps the window")
        return 0
    finally:
        if process and process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
