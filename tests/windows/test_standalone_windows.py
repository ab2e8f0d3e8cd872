"""The Windows standalone (Vexmora.exe) under Wine in a virtual X session, driven as the Linux
standalone tests drive theirs: it starts and shows the default skin, a hammer press makes a hole
and changes a parameter, and closing its window quits it with the state saved in the roaming
application-data folder.

Environment: VEXMORA_STANDALONE (Vexmora.exe), VEXMORA_WINE_PREFIX (the Wine prefix, made when
missing), VEXMORA_REDRAW_WINDOWS (RedrawWindows.exe), VEXMORA_SCREENSHOTS (where the pictures go)."""

import glob
import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "integration"))

from juce_state import read_processor_state  # noqa: E402
from run_under_wine import end_wine, ensure_prefix, wine_environment  # noqa: E402
from skin_files import brain_point  # noqa: E402
from standalone_case import StandaloneTestCase  # noqa: E402
from test_standalone_e2e import HAMMER_ICON, IDLE_POINTER  # noqa: E402
from xsession import Standalone, XSession, _wait_until, differing_pixels  # noqa: E402


def wait_until(capture, accept, timeout=10.0):
    """The first capture that accept takes (a loaded machine paints late), else the last one."""
    captures = []
    _wait_until(lambda: accept(captures.append(capture()) or captures[-1]), timeout, interval=0.2)
    return captures[-1]


class WineStandalone(Standalone):
    """The standalone started through Wine. Wine paints a JUCE window only when told to (see
    RedrawWindows.cpp), so every look at the screen repaints first."""

    def __init__(self, session, executable, home, cwd, environment, redraw_helper):
        super().__init__(session, executable, home, cwd)
        self.env.update({name: environment[name] for name in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")})
        self.command = ["wine", executable]
        self.redraw_helper = redraw_helper

    def repaint(self):
        subprocess.run(["wine", self.redraw_helper], env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def capture_editor(self, path):
        self.repaint()
        super().capture_editor(path)

    def editor_pixels(self):
        self.repaint()
        return self.session.pixels(self.editor_area())


class StandaloneUnderWine(StandaloneTestCase):
    def setUp(self):
        super().setUp()
        self.environment = wine_environment(os.path.abspath(os.environ["VEXMORA_WINE_PREFIX"]))
        ensure_prefix(self.environment)
        # Wine's helpers start afresh on this test's display, and end with it.
        end_wine(self.environment)
        self.addCleanup(end_wine, self.environment)
        self.redraw_helper = os.environ["VEXMORA_REDRAW_WINDOWS"]
        self.application_data = self.roaming_folder()
        # The product's folder there starts empty, as for a new user, and is left so afterwards.
        self.product_folder = os.path.join(self.application_data, "Vexmora")
        shutil.rmtree(self.product_folder, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.product_folder, True)

    def roaming_folder(self):
        """The roaming application-data folder of the prefix's user (Wine names it after $USER)."""
        users = os.path.join(self.environment["WINEPREFIX"], "drive_c", "users")
        folders = [folder for folder in glob.glob(os.path.join(users, "*", "AppData", "Roaming"))
                   if os.path.basename(os.path.dirname(os.path.dirname(folder))) != "Public"]
        self.assertEqual(len(folders), 1, "no single user's roaming folder in " + users)
        return folders[0]

    def test_shows_the_default_skin_a_hammer_press_makes_a_hole_and_quitting_saves_the_state(self):
        default_skin = os.path.join(self.shipped_skins_folder(), "default")
        point = brain_point(default_skin, 0)
        self.assertIsNotNone(point, "the default brain has no opaque pixels clear of the zone borders")

        with XSession() as session:
            app = WineStandalone(session, self.executable, self.home, self.cwd, self.environment, self.redraw_helper)
            app.start()
            self.addCleanup(app.kill)
            self.assertEqual(app.title(), "Vexmora")
            # Inside the window but off the brain, so that no hover box shows.
            app.move_to(*IDLE_POINTER)
            idle = app.editor_pixels()
            app.capture_editor(self.screenshot_path("standalone-windows-default"))
            colours = {idle[i:i + 3] for i in range(0, len(idle), 3)}
            self.assertGreater(len(colours), 1000, "the editor shows no picture")

            app.click(*HAMMER_ICON)
            app.click(*point)
            app.move_to(*IDLE_POINTER)
            holes = 400
            struck = wait_until(app.editor_pixels, lambda pixels: differing_pixels(idle, pixels) > holes)
            app.capture_editor(self.screenshot_path("standalone-windows-after-hammer"))
            self.assertGreater(differing_pixels(idle, struck), holes, "the hammer press left no hole")
            self.assertEqual(app.close(), 0)

        settings = os.path.join(self.product_folder, "Vexmora.settings")
        self.assert_one_hammer_blow_in_emotion_regulation(read_processor_state(self.home, settings))


if __name__ == "__main__":
    unittest.main()
