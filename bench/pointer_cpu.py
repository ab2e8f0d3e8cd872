#!/usr/bin/env python3
"""What the editor costs in a real window: the standalone under Xvfb (software rendering), the
pointer moved 100 times over 4.5 s across the brain and the wall, and the process's CPU time read
from /proc before and after. Prints the CPU per pointer move and the share of a core, per size.

    python3 bench/pointer_cpu.py build/targets/Vexmora_artefacts/Release/Standalone/Vexmora [tool]

With "hammer" or "scalpel" as the second argument the tool is picked up first, so that every
move also redraws the tool under the pointer."""

import math
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "integration"))

from xsession import Standalone, XSession  # noqa: E402

MOVES = 100
SECONDS = 4.5
TOOL_ICONS = {"hammer": (350, 510), "scalpel": (1190, 500)}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def pointer_path():
    """A loop over the brain and the bare wall beside it, in design units."""
    for i in range(MOVES):
        angle = 2 * math.pi * i / MOVES
        yield 785 + 520 * math.cos(angle), 470 + 220 * math.sin(3 * angle)


def measure(session, executable, width, height, tool):
    home = tempfile.mkdtemp(prefix="vexmora-bench-")
    try:
        app = Standalone(session, executable, home, home)
        app.start()
        app.resize_editor(width, height)
        if tool:
            app.click(*TOOL_ICONS[tool])
        app.move_to(785, 470)
        time.sleep(1.0)

        points = [app.screen_point(x, y) for x, y in pointer_path()]
        pid = app.process.pid
        before, started = cpu_seconds(pid), time.monotonic()
        for i, (sx, sy) in enumerate(points):
            session.run("xdotool", "mousemove", str(sx), str(sy))
            time.sleep(max(0.0, started + SECONDS * (i + 1) / MOVES - time.monotonic()))
        time.sleep(0.2)  # the last repaints land
        spent, elapsed = cpu_seconds(pid) - before, time.monotonic() - started
        app.close()
        return spent, elapsed
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    executable = os.path.abspath(sys.argv[1])
    tool = sys.argv[2] if len(sys.argv) > 2 else None
    with XSession() as session:
        for width, height in ((800, 450), (1600, 900)):
            spent, elapsed = measure(session, executable, width, height, tool)
            print("%4d x %-4d  %6.1f ms CPU per pointer move  %4.0f %% of a core"
                  % (width, height, 1000 * spent / MOVES, 100 * spent / elapsed))


if __name__ == "__main__":
    main()
