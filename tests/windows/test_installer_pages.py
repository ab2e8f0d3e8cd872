"""The setup program and its uninstaller run as a user runs them, under Wine in a virtual X session
and a fresh Wine prefix, the default button of each page pressed with the keyboard: the welcome
page, the install folder, the progress and the finish page, whose "Run Vexmora" starts the
installed standalone; then the uninstaller's confirmation, progress and finish pages. Each page is
saved as a picture.

Environment: VEXMORA_SETUP_PROGRAM, VEXMORA_VERSION (the version it installs), VEXMORA_WINDOW_TEXTS
(WindowTexts.exe, which reads a page's texts), VEXMORA_SCREENSHOTS (where the pictures go)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "integration"))

from run_under_wine import end_wine  # noqa: E402
from test_installer import Wine  # noqa: E402
from xsession import XSession, _wait_until  # noqa: E402


def find_window(session, title_pattern, timeout=60):
    """The first visible window whose title matches, or None when none shows in time."""
    def visible():
        result = session.run("xdotool", "search", "--onlyvisible", "--name", title_pattern, check=False)
        ids = result.stdout.split()
        return ids[0] if result.returncode == 0 and ids else None
    return _wait_until(visible, timeout, interval=0.5)


class InstallerWindow:
    """A top-level window of the setup program or uninstaller, found by the start of its title."""

    def __init__(self, session, environment, title, texts_helper):
        self.session = session
        self.environment = environment
        self.title = title
        self.texts_helper = texts_helper
        self.window = None

    def find(self):
        self.window = find_window(self.session, f"^{self.title}")
        return self.window

    def texts(self):
        """[(control class, text, check state or None)] of the page on show."""
        result = subprocess.run(["wine", self.texts_helper, self.title], env=self.environment, capture_output=True,
                                timeout=60)
        lines = result.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
        return [tuple(line.split("\t")) + (None,) * (3 - len(line.split("\t"))) for line in lines if line]

    def wait_for_text(self, text, timeout=60):
        """The page's texts once one of them is the text given, else the last texts seen."""
        seen = []

        def shown():
            seen[:] = self.texts()
            return any(found == text for _, found, _ in seen)
        _wait_until(shown, timeout, interval=0.5)
        return seen

    def press_default_button(self):
        self.session.run("xdotool", "windowactivate", "--sync", self.window, check=False)
        self.session.run("xdotool", "key", "--clearmodifiers", "Return")

    def save_picture(self, path):
        time.sleep(0.5)  # the page's last paint
        self.session.run("import", "-window", self.window, path)


class InstallerPages(unittest.TestCase):
    def setUp(self):
        self.setup = os.path.abspath(os.environ["VEXMORA_SETUP_PROGRAM"])
        self.version = os.environ["VEXMORA_VERSION"]
        self.texts_helper = os.environ["VEXMORA_WINDOW_TEXTS"]
        self.screenshots = os.environ["VEXMORA_SCREENSHOTS"]
        os.makedirs(self.screenshots, exist_ok=True)
        self.prefix = tempfile.mkdtemp(prefix="vexmora-installer-pages-wine-")
        self.addCleanup(shutil.rmtree, self.prefix, True)

    def walk(self, window, pages):
        """Through (picture name, headline, more texts expected) page by page, pressing the default
        button after each; the texts of the last page."""
        texts = []
        for name, headline, expected in pages:
            texts = window.wait_for_text(headline)
            window.save_picture(os.path.join(self.screenshots, f"{name}.png"))
            shown = {text for _, text, _ in texts}
            for text in [headline, *expected]:
                self.assertIn(text, shown, f"on the page {name}")
            window.press_default_button()
        return texts

    def test_every_page_shows_and_run_vexmora_starts_the_installed_standalone(self):
        name = f"Vexmora {self.version}"
        with XSession() as session:
            wine = Wine(self.prefix, session.display)
            environment = wine.env
            self.addCleanup(end_wine, environment)
            wine.run("wineboot", "-i")
            wine.wait()
            program_files, = wine.folders("ProgramFiles")
            install_folder = program_files + r"\Vexmora"
            installed, = wine.unix_paths(install_folder)

            setup = subprocess.Popen(["wine", self.setup], env=environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(setup.kill)
            window = InstallerWindow(session, environment, f"{name} Setup", self.texts_helper)
            self.assertIsNotNone(window.find(), "the setup program shows no window")
            finish = self.walk(window, [
                ("installer-1-welcome", f"Welcome to {name} Setup", ["&Next >"]),
                ("installer-2-folder", "Choose Install Location", [install_folder, "&Install"]),
                ("installer-3-progress", "Installation Complete", ["&Next >"]),
                ("installer-4-finish", f"Completing {name} Setup", ["&Finish"]),
            ])
            self.assertIn(("Button", "Run Vexmora", "[x]"), finish, "the finish page offers to run Vexmora, ticked")
            self.assertEqual(setup.wait(timeout=60), 0)

            standalone = find_window(session, "^Vexmora$")
            self.assertIsNotNone(standalone, "Run Vexmora started no standalone")
            pid = session.run("xdotool", "getwindowpid", standalone).stdout.strip()
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read().decode("utf-8", "replace").split("\0")[0]
            self.assertEqual(command.lower(), (install_folder + r"\Vexmora.exe").lower())
            time.sleep(2)  # its first paint
            session.run("import", "-window", standalone,
                        os.path.join(self.screenshots, "installer-5-vexmora-started.png"))
            end_wine(environment)

            uninstaller = subprocess.Popen(["wine", installed + "/Uninstall Vexmora.exe"], env=environment,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(uninstaller.kill)
            window = InstallerWindow(session, environment, f"{name} Uninstall", self.texts_helper)
            self.assertIsNotNone(window.find(), "the uninstaller shows no window")
            self.walk(window, [
                ("uninstaller-1-confirm", f"Uninstall {name}", [install_folder + "\\", "&Uninstall"]),
                ("uninstaller-2-progress", "Uninstallation Complete", ["&Next >"]),
                ("uninstaller-3-finish", f"Completing {name} Uninstall", ["&Finish"]),
            ])
            wine.wait()
            self.assertFalse(os.path.exists(installed), "the uninstaller left the install folder")


if __name__ == "__main__":
    unittest.main(verbosity=2)
