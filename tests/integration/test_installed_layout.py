"""What installing leaves on disk, and the installed standalone started the two ways a user starts
it: from its menu entry, and by its name through PATH with the working directory elsewhere. Either
way it must find the default skin beside its real file.

Environment, one of:
- VEXMORA_INSTALL_FROM (a configured and built build folder) and VEXMORA_CMAKE: the test installs
  that build into a scratch home folder with `cmake --install` and checks the home layout;
- VEXMORA_INSTALLED_PREFIX (/usr for the Debian package): checks the system layout there."""

import configparser
import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import unittest

from juce_state import read_processor_state
from xsession import Standalone, XSession

DESKTOP_ID = "com.tallowfen.Vexmora"
ICON_SIZES = (48, 128, 256)

# Where each layout puts things, relative to the install prefix.
LAYOUTS = {
    "home": {"vst3": ".vst3", "lv2": ".lv2", "program": ".local/lib/vexmora", "bin": ".local/bin",
             "share": ".local/share"},
    "system": {"vst3": "lib/vst3", "lv2": "lib/lv2", "program": "lib/vexmora", "bin": "bin",
               "share": "share"},
}
SHIPPED_SKIN = "files/skins/default/background.png"
SHIPPED_PATIENT = "files/presets/Amnesia.vxp"


def _png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is no PNG" % path)
    return struct.unpack(">II", header[16:24])


class InstalledLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="vexmora-installed-")
        build = os.environ.get("VEXMORA_INSTALL_FROM")
        if build:
            cls.layout = "home"
            cls.prefix = os.path.join(cls.scratch, "home")
            subprocess.run([os.environ.get("VEXMORA_CMAKE", "cmake"), "--install", build, "--prefix", cls.prefix],
                           check=True, stdout=subprocess.DEVNULL, timeout=120)
        else:
            cls.layout = "system"
            cls.prefix = os.environ["VEXMORA_INSTALLED_PREFIX"]
        cls.dirs = {key: os.path.join(cls.prefix, relative) for key, relative in LAYOUTS[cls.layout].items()}
        cls.entry_path = os.path.join(cls.dirs["share"], "applications", DESKTOP_ID + ".desktop")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def entry(self):
        parser = configparser.RawConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.entry_path, encoding="utf-8")
        return parser["Desktop Entry"]

    def test_the_plugins_lie_where_hosts_look_with_their_shipped_files(self):
        vst3 = os.path.join(self.dirs["vst3"], "Vexmora.vst3")
        self.assertTrue(os.path.isfile(os.path.join(vst3, "Contents", "x86_64-linux", "Vexmora.so")))
        lv2 = os.path.join(self.dirs["lv2"], "Vexmora.lv2")
        with open(os.path.join(lv2, "manifest.ttl"), encoding="utf-8") as f:
            manifest = f.read()
        self.assertIn("<https://tallowfen.com/plugins/vexmora>", manifest)
        for binary in [word.strip("<>;. ") for line in manifest.splitlines() if "lv2:binary" in line
                       for word in line.split() if word.startswith("<")]:
            self.assertTrue(os.path.isfile(os.path.join(lv2, binary)), binary)
        for bundle in (vst3, lv2):
            self.assertTrue(os.path.isfile(os.path.join(bundle, SHIPPED_SKIN)), bundle)
            self.assertTrue(os.path.isfile(os.path.join(bundle, SHIPPED_PATIENT)), bundle)

    def test_the_command_links_to_the_program_beside_its_shipped_files(self):
        program = os.path.join(self.dirs["program"], "Vexmora")
        self.assertTrue(os.access(program, os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(self.dirs["program"], SHIPPED_SKIN)))
        self.assertTrue(os.path.isfile(os.path.join(self.dirs["program"], SHIPPED_PATIENT)))
        command = os.path.join(self.dirs["bin"], "vexmora")
        self.assertTrue(os.path.islink(command))
        self.assertFalse(os.path.isabs(os.readlink(command)), "an absolute link breaks when the prefix moves")
        self.assertEqual(os.path.realpath(command), os.path.realpath(program))

    def test_the_menu_entry_is_valid_and_its_icon_is_in_the_theme(self):
        result = subprocess.run(["desktop-file-validate", self.entry_path], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = self.entry()
        self.assertEqual(entry["Name"], "Vexmora")
        self.assertEqual(entry["Icon"], DESKTOP_ID)
        if self.layout == "home":
            # The home folder's bin is on the desktop's PATH only when it existed at login.
            self.assertEqual(entry["Exec"], os.path.join(self.dirs["bin"], "vexmora"))
        else:
            self.assertEqual(entry["Exec"], "vexmora")
        for size in ICON_SIZES:
            icon = os.path.join(self.dirs["share"], "icons", "hicolor", "%dx%d" % (size, size), "apps",
                                entry["Icon"] + ".png")
            self.assertEqual(_png_size(icon), (size, size))

    def start_and_close(self, command, path):
        """Starts the standalone with a fresh HOME and a working directory without skins, closes it,
        and gives the state it saved and its window's class."""
        home = tempfile.mkdtemp(dir=self.scratch)
        cwd = tempfile.mkdtemp(dir=self.scratch)
        with XSession() as session:
            app = Standalone(session, command, home, cwd)
            app.env["PATH"] = path
            app.start()
            self.addCleanup(app.kill)
            window_class = session.run("xprop", "-id", app.window, "WM_CLASS").stdout
            self.assertEqual(app.close(), 0)
        return read_processor_state(home), window_class

    def test_started_from_its_menu_entry_it_applies_the_default_skin(self):
        entry = self.entry()
        state, window_class = self.start_and_close(shlex.split(entry["Exec"])[0], "/usr/bin:/bin")
        self.assertEqual(state.get("activeSkin"), "default")
        # Docks match the window to its menu entry by this class.
        self.assertIn('"%s"' % entry["StartupWMClass"], window_class)

    def test_started_by_name_through_path_it_applies_the_default_skin(self):
        state, _ = self.start_and_close("vexmora", self.dirs["bin"] + ":/usr/bin:/bin")
        self.assertEqual(state.get("activeSkin"), "default")


if __name__ == "__main__":
    unittest.main()
