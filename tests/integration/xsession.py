"""Virtual X sessions for the integration tests: Xvfb on a free display with openbox as window
manager, and the standalone application driven inside one as a user would drive it."""

import os
import select
import shutil
import subprocess
import tempfile
import time


def _wait_until(condition, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(interval)
    return condition()


def differing_pixels(first, second):
    """How many RGB pixels differ between two captures of the same size."""
    return sum(1 for i in range(0, min(len(first), len(second)), 3) if first[i:i + 3] != second[i:i + 3])


class XSession:
    """Xvfb on the first free display number, kept alive across clients (-noreset) so that the
    window manager's atoms survive, with openbox to deliver polite window closes."""

    def __init__(self, width=1920, height=1200):
        self.size = (width, height)
        self.display = None
        self.env = None
        self._home = None
        self._xvfb = None
        self._wm = None

    def __enter__(self):
        # The window manager and every client get a throwaway HOME unless they are given their own.
        self._home = tempfile.mkdtemp(prefix="vexmora-x-")
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.size,
             "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = self._read_display_number(read_end)
        except RuntimeError:
            shutil.rmtree(self._home, ignore_errors=True)
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self._home)
        self.env.pop("XDG_CONFIG_HOME", None)
        self._wm = subprocess.Popen(["openbox"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not _wait_until(lambda: self.run("wmctrl", "-m", check=False).returncode == 0, 20):
            self.__exit__(None, None, None)
            raise RuntimeError("openbox did not start on " + self.display)
        return self

    def _read_display_number(self, fd):
        text = b""
        deadline = time.monotonic() + 20
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self._xvfb.poll() is not None:
                self._stop(self._xvfb)
                raise RuntimeError("Xvfb did not report a display")
            readable, _, _ = select.select([fd], [], [], remaining)
            if readable:
                chunk = os.read(fd, 16)
                if not chunk:
                    self._stop(self._xvfb)
                    raise RuntimeError("Xvfb closed its display pipe")
                text += chunk
        return text.decode().strip()

    def __exit__(self, *exc):
        self._stop(self._wm)
        self._stop(self._xvfb)
        shutil.rmtree(self._home, ignore_errors=True)

    @staticmethod
    def _stop(process):
        if process is None or process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def run(self, *args, check=True, env=None):
        return subprocess.run(list(args), env=env or self.env, check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)

    def capture(self, path, area):
        """Saves the screen rectangle (x, y, width, height) as a PNG file."""
        x, y, width, height = area
        self.run("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage", path)

    def pixels(self, area):
        """The screen rectangle (x, y, width, height) as raw RGB bytes, row by row."""
        x, y, width, height = area
        result = subprocess.run(
            ["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
             "-depth", "8", "rgb:-"],
            env=self.env, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return result.stdout


class Standalone:
    """The standalone application in an XSession. JUCE draws the window's own frame: a 4 pixel
    border, a 26 pixel title bar and, while the input is muted, a 30 pixel notice above the editor."""

    BORDER = 4
    TITLE_BAR = 26
    NOTICE = 30
    TITLE = "Vexmora"

    def __init__(self, session, executable, home, cwd):
        self.session = session
        self.executable = executable
        self.command = [executable]
        self.env = dict(session.env, HOME=home)
        self.cwd = cwd
        self.process = None
        self.window = None
        self.log_path = os.path.join(home, "standalone.log")

    def start(self, timeout=60):
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(self.command, env=self.env, cwd=self.cwd,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.window = _wait_until(self._find_window, timeout)
        if not self.window:
            self.kill()
            raise RuntimeError("no window titled %r appeared" % self.TITLE)
        self.wait_until_settled()
        return self.window

    def wait_until_settled(self, timeout=15):
        """Waits until the window has kept its geometry for half a second: after mapping, the window
        manager's frame extents can still make JUCE adjust the bounds."""
        previous = None
        stable_since = time.monotonic()
        deadline = stable_since + timeout
        while time.monotonic() < deadline:
            current = self.geometry()
            if current != previous:
                previous, stable_since = current, time.monotonic()
            elif current[2] > 0 and time.monotonic() - stable_since >= 0.5:
                break
            time.sleep(0.1)
        time.sleep(0.5)  # the first paints and the skin load follow the last resize

    def _find_window(self):
        if self.process.poll() is not None:
            raise RuntimeError("the standalone exited early with %d" % self.process.returncode)
        result = self.session.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.TITLE,
                                  check=False, env=self.env)
        ids = result.stdout.split()
        return ids[0] if result.returncode == 0 and ids else None

    def title(self):
        return self.session.run("xdotool", "getwindowname", self.window).stdout.strip()

    def geometry(self):
        """(x, y, width, height) of the application's window on the screen."""
        output = self.session.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in output.split() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def editor_area(self):
        x, y, width, height = self.geometry()
        top = self.BORDER + self.TITLE_BAR + self.NOTICE
        return (x + self.BORDER, y + top, width - 2 * self.BORDER, height - top - self.BORDER)

    def resize_editor(self, width, height):
        chrome_height = 2 * self.BORDER + self.TITLE_BAR + self.NOTICE
        self.session.run("xdotool", "windowsize", self.window,
                         str(width + 2 * self.BORDER), str(height + chrome_height))
        _wait_until(lambda: self.editor_area()[2:] == (width, height), 10)
        self.wait_until_settled()

    def screen_point(self, design_x, design_y):
        """The screen pixel of a point of the editor's 1536 x 864 design space."""
        ex, ey, width, height = self.editor_area()
        scale = min(width / 1536.0, height / 864.0)
        off_x = int((width - round(1536 * scale)) / 2)
        off_y = int((height - round(864 * scale)) / 2)
        return (ex + off_x + int(design_x * scale), ey + off_y + int(design_y * scale))

    def move_to(self, design_x, design_y):
        x, y = self.screen_point(design_x, design_y)
        self.session.run("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.3)  # popup menus follow the pointer on a timer

    def click(self, design_x, design_y, button=1, settle=0.5):
        """A press and a release with a human pause between them."""
        self.move_to(design_x, design_y)
        self.session.run("xdotool", "mousedown", str(button))
        time.sleep(0.1)
        self.session.run("xdotool", "mouseup", str(button))
        time.sleep(settle)

    def menu_item_point(self, box_x, box_bottom, rows, index):
        """The design point of the index-th item of a popup menu that hangs below a box whose bottom
        is box_bottom (design units): a 2 pixel border, then rows of the given heights in the
        editor's own pixels."""
        scale = self.editor_area()[2] / 1536.0
        return (box_x, box_bottom + (2 + sum(rows[:index]) + rows[index] / 2) / scale)

    def click_until_changed(self, design_x, design_y, least=500, timeout=10):
        """Clicks a control that opens something (a menu, a panel) and waits until the editor's
        picture shows it: a loaded machine opens popup menus late, and a click sent before the menu
        is up would land on the editor beneath."""
        before = self.session.pixels(self.editor_area())
        self.click(design_x, design_y, settle=0)
        shown = _wait_until(lambda: differing_pixels(before, self.session.pixels(self.editor_area())) >= least,
                            timeout, interval=0.2)
        if not shown:
            raise RuntimeError("nothing opened after a click at (%d, %d)" % (design_x, design_y))
        time.sleep(0.3)  # the menu finishes drawing

    def key(self, *keys, settle=0.3):
        self.session.run("xdotool", "key", "--window", self.window, *keys)
        time.sleep(settle)

    def park_pointer(self):
        """Moves the pointer off the window, so that no hover box or tool image shows."""
        self.session.run("xdotool", "mousemove", "--sync", "1", "1")
        time.sleep(0.3)

    def capture_editor(self, path):
        self.session.capture(path, self.editor_area())

    def close(self, timeout=30):
        """Closes the window through the window manager, as a user does; returns the exit code."""
        self.session.run("wmctrl", "-i", "-c", self.window)
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise RuntimeError("the standalone did not exit after its window was closed")

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
