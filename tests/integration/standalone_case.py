"""Common ground of the standalone tests: the built program, a temporary HOME and working
directory per test, and where screenshots go."""

import os
import shutil
import tempfile
import unittest

from juce_state import damage_marks, parameter_values

PARAMETER_IDS = ["emotion", "memory", "space", "time", "comprehension", "personality"]


class StandaloneTestCase(unittest.TestCase):
    def setUp(self):
        self.executable = os.environ["VEXMORA_STANDALONE"]
        self.screenshots = os.environ.get("VEXMORA_SCREENSHOTS", tempfile.gettempdir())
        os.makedirs(self.screenshots, exist_ok=True)
        self.home = tempfile.mkdtemp(prefix="vexmora-home-")
        self.cwd = tempfile.mkdtemp(prefix="vexmora-cwd-")

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.cwd, ignore_errors=True)

    def screenshot_path(self, name):
        return os.path.join(self.screenshots, name + ".png")

    def shipped_skins_folder(self):
        """The skins the build copied beside the standalone executable."""
        return os.path.join(os.path.dirname(self.executable), "files", "skins")

    def assert_one_hammer_blow_in_emotion_regulation(self, state):
        """The saved state holds one mark in zone 0 of the default skin, whose parameter alone moved."""
        self.assertEqual(state.get("activeSkin"), "default")
        values = parameter_values(state)
        self.assertGreater(values["emotion"], 0.0)
        self.assertLess(values["emotion"], 1.0)
        self.assertEqual([values[id] for id in PARAMETER_IDS[1:]], [0.0] * 5)
        marks = damage_marks(state)
        self.assertEqual(len(marks), 1)
        self.assertEqual(int(marks[0]["zone"]), 0)
        return marks[0]
