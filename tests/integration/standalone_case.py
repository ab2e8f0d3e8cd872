"""Common ground of the standalone tests: the built program, a temporary HOME and working
directory per test, and where screenshots go."""

import os
import shutil
import tempfile
import unittest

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
