"""The standalone driven end to end under X as a user drives it: the hammer, the skin menu and
the look at both sizes, with what it leaves on disk checked afterwards."""

import os
import time
import unittest

from juce_state import parameter_values, read_processor_state, selection_path, settings_path
from skin_files import brain_point, skin_folders, skin_menu_rows
from standalone_case import PARAMETER_IDS, StandaloneTestCase
from xsession import Standalone, XSession, differing_pixels

# Press points in design units (1536 x 864), inside the areas the editor decodes.
HAMMER_ICON = (345, 520)
SETTINGS_ICON = (45, 50)
HELP_ICON = (140, 50)
PATIENT_TAB = (1460, 450)
PATIENT_PANEL_CROSS = (1497, 100)
SKIN_BOX = (235, 290)
SKIN_BOX_BOTTOM = 308
IDLE_POINTER = (760, 800)


def capture_when(app, accept, timeout=5.0):
    """Captures the editor until a capture satisfies accept (a loaded machine may paint late),
    and returns the last capture."""
    deadline = time.monotonic() + timeout
    while True:
        pixels = app.session.pixels(app.editor_area())
        if accept(pixels) or time.monotonic() > deadline:
            return pixels
        time.sleep(0.2)


class StandaloneEndToEnd(StandaloneTestCase):
    def setUp(self):
        super().setUp()
        self.skins = skin_folders(self.shipped_skins_folder())
        self.default_skin = os.path.join(self.shipped_skins_folder(), "default")

    def start(self, session):
        app = Standalone(session, self.executable, self.home, self.cwd)
        app.start()
        self.addCleanup(app.kill)
        return app

    def strike_points(self, zones):
        points = [brain_point(self.default_skin, zone) for zone in zones]
        self.assertNotIn(None, points, "the default brain has no opaque pixels clear of the zone borders")
        return points

    def test_a_hammer_blow_on_the_brain_is_saved_with_the_state(self):
        (point,) = self.strike_points([0])
        with XSession() as session:
            app = self.start(session)
            app.click(*HAMMER_ICON)
            app.click(*point)
            self.assertEqual(app.close(), 0)

        mark = self.assert_one_hammer_blow_in_emotion_regulation(read_processor_state(self.home))
        self.assertEqual(float(mark["radius"]), 42.0)
        self.assertEqual(float(mark["strength"]), 1.0)

    def test_a_skin_chosen_in_the_menu_is_applied_and_remembered(self):
        names = [os.path.basename(folder) for folder in self.skins]
        others = [index for index, name in enumerate(names) if name.lower() != "default"]
        self.assertTrue("default" in names and others, "the shipped skins lack a default and another one")
        chosen_index = others[0]
        chosen_name = names[chosen_index]
        with XSession() as session:
            app = self.start(session)
            app.park_pointer()
            before = session.pixels(app.editor_area())
            app.click_until_changed(*SETTINGS_ICON)
            app.click_until_changed(*SKIN_BOX)
            app.capture_editor(self.screenshot_path("skin-menu-open"))
            app.click(*self.menu_item_point(app, chosen_index))
            app.click(*SETTINGS_ICON)
            app.park_pointer()
            a_fifth = len(before) // 3 // 5
            applied = capture_when(app, lambda pixels: differing_pixels(before, pixels) > a_fifth)
            app.capture_editor(self.screenshot_path("skin-second-applied"))
            self.assertGreater(differing_pixels(before, applied), a_fifth,
                               "the editor looks the same after choosing " + chosen_name)
            self.assertEqual(app.close(), 0)

        with open(selection_path(self.home), "rb") as selection:
            self.assertEqual(selection.read(), chosen_name.encode() + b"\r\n")
        self.assertEqual(read_processor_state(self.home).get("activeSkin"), chosen_name)

        # A new editor with no saved state of its own takes the skin from the selection file.
        os.remove(settings_path(self.home))
        with XSession() as session:
            app = self.start(session)
            app.park_pointer()
            a_hundredth = len(applied) // 3 // 100
            reopened = capture_when(app, lambda pixels: differing_pixels(applied, pixels) < a_hundredth)
            app.capture_editor(self.screenshot_path("skin-second-reopened"))
            self.assertLess(differing_pixels(applied, reopened), a_hundredth)
            self.assertEqual(app.close(), 0)
        self.assertEqual(read_processor_state(self.home).get("activeSkin"), chosen_name)

    def menu_item_point(self, app, index):
        """The design point of a skin's entry in the skin menu, which lists the skins in listing
        order below the skin box."""
        return app.menu_item_point(SKIN_BOX[0], SKIN_BOX_BOTTOM, skin_menu_rows(self.skins), index)

    def click_and_capture(self, app, point, name):
        """Clicks a control, then moves the pointer, and with it the tool image, out of the way."""
        app.click(*point)
        app.move_to(*IDLE_POINTER)
        app.capture_editor(self.screenshot_path(name))

    def test_screenshots_for_the_look_review(self):
        points = self.strike_points([0, 3, 4])
        with XSession() as session:
            app = self.start(session)
            app.park_pointer()
            idle = session.pixels(app.editor_area())
            app.capture_editor(self.screenshot_path("default-size-idle"))
            app.resize_editor(1600, 900)
            self.assertEqual(app.editor_area()[2:], (1600, 900))
            app.capture_editor(self.screenshot_path("large-idle"))
            app.resize_editor(800, 450)

            app.click(*HAMMER_ICON)
            for point in points:
                app.click(*point)
            app.move_to(*IDLE_POINTER)
            holes = 400
            struck = capture_when(app, lambda pixels: differing_pixels(idle, pixels) > holes)
            app.capture_editor(self.screenshot_path("default-size-after-hammer"))
            self.assertGreater(differing_pixels(idle, struck), holes, "the blows left no visible holes")

            self.click_and_capture(app, HELP_ICON, "default-size-help")
            self.assertGreater(differing_pixels(struck, session.pixels(app.editor_area())), 2000,
                               "the help overlay did not show")
            app.click(*HELP_ICON)

            self.click_and_capture(app, PATIENT_TAB, "default-size-patient-file")
            self.assertGreater(differing_pixels(struck, session.pixels(app.editor_area())), 2000,
                               "the patient file did not open")

            app.resize_editor(1600, 900)
            app.move_to(*IDLE_POINTER)
            app.capture_editor(self.screenshot_path("large-patient-file"))
            self.click_and_capture(app, PATIENT_PANEL_CROSS, "large-after-hammer")
            self.click_and_capture(app, HELP_ICON, "large-help")
            self.assertEqual(app.close(), 0)

        values = parameter_values(read_processor_state(self.home))
        self.assertTrue(all(values[PARAMETER_IDS[zone]] > 0 for zone in (0, 3, 4)), values)


if __name__ == "__main__":
    unittest.main()
