"""The standalone over a user folder that holds special and oversized files beside good ones: it lists
skins and patients, applies a skin whose skin.ini has a 20 MB line, loads the good patient and quits
cleanly, and the state it saved is the patient's."""

import math
import os
import shutil
import struct
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

from juce_state import damage_marks, parameter_values, read_processor_state, selection_path
from skin_files import skin_folders, skin_menu_rows
from standalone_case import PARAMETER_IDS, StandaloneTestCase
from xsession import Standalone, XSession

SETTINGS_ICON = (45, 50)
SKIN_BOX = (235, 290)
SKIN_BOX_BOTTOM = 308
NAME_BOX = (755, 40)
NAME_BOX_BOTTOM = 68
# The patient menu hangs from the name box's left edge, as wide as its longest item.
PATIENT_MENU_X = 590
MENU_ROW = 22

# Above the program's limit on patient files (8 MiB, input/InputLimits.h).
OVERSIZED_PATIENT_BYTES = 9 * 1024 * 1024
LONG_LINE_BYTES = 20 * 1024 * 1024


def black_png(width, height):
    """A black greyscale PNG; 16384 x 16384 pixels take 260 KB."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    compressor = zlib.compressobj(9)
    row = b"\0" * (width + 1)
    data = b"".join(compressor.compress(row) for _ in range(height)) + compressor.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def written_marks(patient_path):
    """(zone, x, y, seed) of every mark in the last DamageMarks element of a patient file."""
    root = ElementTree.parse(patient_path).getroot()
    marks = root.findall("DamageMarks")[-1].findall("Mark")
    return [mark_key(mark.attrib) for mark in marks]


def mark_key(attributes):
    return (int(attributes["zone"]), float(attributes["x"]), float(attributes["y"]), int(attributes["seed"]))


class StandaloneHostileFiles(StandaloneTestCase):
    def setUp(self):
        super().setUp()
        shipped = os.path.join(os.path.dirname(self.executable), "files")
        vexmora = os.path.join(self.home, ".config", "Vexmora")
        self.presets = os.path.join(vexmora, "presets")
        self.user_skins = os.path.join(vexmora, "skins")
        os.makedirs(self.presets)
        os.makedirs(self.user_skins)

        self.good_patient = os.path.join(self.presets, "Good.vxp")
        shutil.copyfile(os.path.join(shipped, "presets", "Amnesia.vxp"), self.good_patient)
        os.mkfifo(os.path.join(self.presets, "Fifo.vxp"))
        os.symlink("/dev/zero", os.path.join(self.presets, "Zero.vxp"))
        with open(self.good_patient, "rb") as good:
            text = good.read()
        with open(os.path.join(self.presets, "Huge.vxp"), "wb") as huge:
            declaration, _, rest = text.partition(b"\n")
            huge.write(declaration + b"\n" + b" " * (OVERSIZED_PATIENT_BYTES - len(text)) + rest)

        shipped_skins = os.path.join(shipped, "skins")
        shutil.copytree(os.path.join(shipped_skins, "night_ward"), os.path.join(self.user_skins, "good_ward"))
        self.long_line_skin = os.path.join(self.user_skins, "long_line")
        shutil.copytree(os.path.join(shipped_skins, "default"), self.long_line_skin)
        with open(os.path.join(self.long_line_skin, "skin.ini"), "ab") as ini:
            ini.write(b"\r\nzone_1_name = " + b"n" * LONG_LINE_BYTES + b"\r\n")
        self.huge_preview_skin = os.path.join(self.user_skins, "huge_preview")
        shutil.copytree(os.path.join(shipped_skins, "default"), self.huge_preview_skin)
        with open(os.path.join(self.huge_preview_skin, "preview.png"), "wb") as preview:
            preview.write(black_png(16384, 16384))
        os.makedirs(os.path.join(self.user_skins, "fifo_background"))
        os.mkfifo(os.path.join(self.user_skins, "fifo_background", "background.png"))

        # The skin menu's rows in listing order; the refused preview leaves its skin a plain row.
        self.skins = skin_folders(shipped_skins) + skin_folders(self.user_skins)
        self.skin_rows = [MENU_ROW if folder == self.huge_preview_skin else rows
                          for folder, rows in zip(self.skins, skin_menu_rows(self.skins))]

    def test_special_and_oversized_files_are_passed_over_and_the_good_patient_loads(self):
        self.assertNotIn(os.path.join(self.user_skins, "fifo_background"), self.skins,
                         "the test expected Python to list only regular backgrounds, as the program does")
        with XSession() as session:
            app = Standalone(session, self.executable, self.home, self.cwd)
            app.start()
            self.addCleanup(app.kill)
            # Tall enough for the skin menu to hang below the skin box whole.
            app.resize_editor(1600, 900)

            app.click_until_changed(*SETTINGS_ICON)
            app.click_until_changed(*SKIN_BOX)
            app.capture_editor(self.screenshot_path("hostile-skin-menu"))
            long_line = app.menu_item_point(SKIN_BOX[0], SKIN_BOX_BOTTOM, self.skin_rows,
                                            self.skins.index(self.long_line_skin))
            app.click(*long_line)
            app.click(*SETTINGS_ICON)

            # Default, then the user's patients that are regular files (Good and Huge, in listing
            # order), then the same folder again as the applied skin's presets folder.
            app.click_until_changed(*NAME_BOX)
            app.capture_editor(self.screenshot_path("hostile-patient-menu"))
            listed = [entry.name[:-4] for entry in os.scandir(self.presets)
                      if entry.name.endswith(".vxp") and entry.is_file() and not entry.is_symlink()]
            self.assertEqual(sorted(listed), ["Good", "Huge"])
            rows = [MENU_ROW] * (1 + 2 * len(listed))
            app.click(*app.menu_item_point(PATIENT_MENU_X, NAME_BOX_BOTTOM, rows, 1 + listed.index("Good")))
            app.park_pointer()
            self.assertEqual(app.close(timeout=30), 0)

        with open(selection_path(self.home), "rb") as selection:
            self.assertEqual(selection.read(), b"long_line\r\n")

        state = read_processor_state(self.home)
        self.assertEqual(state.get("activeSkin"), "long_line")
        self.assertEqual(state.get("activePreset"), "Good")
        values = parameter_values(state)
        self.assertEqual(sorted(values), sorted(PARAMETER_IDS))
        self.assertTrue(all(math.isfinite(value) and 0.0 <= value <= 1.0 for value in values.values()), values)
        self.assertEqual(len(state.findall("DamageMarks")), 1)
        # The skin differs from the patient's, so the marks were fitted: their radii changed, their
        # zones, places and seeds did not.
        self.assertEqual([mark_key(mark) for mark in damage_marks(state)], written_marks(self.good_patient))


if __name__ == "__main__":
    unittest.main()
