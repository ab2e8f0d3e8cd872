"""The Windows setup program run silently under Wine in a fresh Wine prefix, as a user's first
install, an upgrade over it and the uninstall: what lies where (the VST3 bundle in the common VST3
folder, the standalone with its files and icon in Program Files, the Start-menu entry, the uninstall
entry in the registry), the installed VST3 passing the host tests, an upgrade removing what the
earlier install left, and the uninstall leaving nothing of it, while the user's own
%APPDATA%\\Vexmora stays byte for byte as it was throughout.

Environment: VEXMORA_SETUP_PROGRAM (the setup program), VEXMORA_VERSION (the version it installs),
VEXMORA_BUILT_VST3 (the bundle it was made from), VEXMORA_HOST_TESTS (VexmoraHostTests.exe, run on
the installed bundle)."""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from run_under_wine import end_wine, wine_environment  # noqa: E402

SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
SHIPPED_FILES = os.path.join(SOURCE_ROOT, "files")
MENU_ICONS = os.path.join(SOURCE_ROOT, "targets", "desktop")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexmora"
UNINSTALLER = "Uninstall Vexmora.exe"

# The user's own files, which no install, upgrade or uninstall may change.
USER_FILES = {
    "selection.vxs": b"night_ward\r\n",
    os.path.join("presets", "Mine.vxp"): b"<?xml version=\"1.0\"?>\r\n<PARAMETERS/>\r\n",
    os.path.join("skins", "mine", "skin.ini"): b"background = 0xFF000000\r\n",
}

# Left in the installed copies as if an earlier version had put them there and the new one does not.
STALE_FILES = [
    ("bundle", os.path.join("Contents", "x86_64-win", "Vexmora-old-helper.dll")),
    ("install_folder", os.path.join("files", "skins", "retired", "skin.ini")),
]


# Wine 8's loader at times trips glibc's check at exit after the program has ended, and the
# program's own status is lost; what it did is judged by what it left.
WINE_EXIT_FAULT = (127, "Inconsistency detected by ld.so: dl-fini.c")


class Wine:
    """Wine commands in one prefix, shown on the display given or on none."""

    def __init__(self, prefix, display=None):
        self.env = wine_environment(prefix)
        self.env.pop("DISPLAY", None)
        if display:
            self.env["DISPLAY"] = display

    def run(self, *arguments, check=True):
        result = subprocess.run(["wine", *arguments], env=self.env, capture_output=True, text=True, timeout=300)
        exit_fault = result.returncode == WINE_EXIT_FAULT[0] and WINE_EXIT_FAULT[1] in result.stderr
        if check and result.returncode != 0 and not exit_fault:
            raise RuntimeError(f"wine {' '.join(arguments)} exited with {result.returncode}: {result.stderr}")
        return result

    def wait(self):
        """Until every process of the prefix has ended (an NSIS uninstaller runs on from a copy in
        the temporary folder after the started one has returned)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=300, check=True)

    def folders(self, *names):
        """The Windows paths of environment variables such as ProgramFiles (one start of Wine)."""
        echoed = self.run("cmd", "/c", "echo", ";".join(f"%{name}%" for name in names)).stdout.strip()
        return echoed.split(";")

    def unix_paths(self, *windows_paths):
        return subprocess.run(["winepath", "-u", *windows_paths], env=self.env, capture_output=True, text=True,
                              timeout=60, check=True).stdout.splitlines()

    def registry_values(self, key):
        """{name: (type, data)} of a key, or None when it does not exist."""
        result = self.run("reg", "query", key, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else "")
        return values


def relative_files(folder):
    return sorted(os.path.relpath(os.path.join(parent, name), folder)
                  for parent, _, names in os.walk(folder) for name in names)


def folder_digest(folder):
    """{relative path: SHA-256} of every file below the folder."""
    digests = {}
    for path in relative_files(folder):
        with open(os.path.join(folder, path), "rb") as file:
            digests[path] = hashlib.sha256(file.read()).hexdigest()
    return digests


def folder_bytes(folder):
    return sum(os.path.getsize(os.path.join(folder, path)) for path in relative_files(folder))


def shortcut_icon(data):
    """(icon location, icon index) of a Windows shell link (.lnk) file."""
    has_id_list, has_link_info, is_unicode = 0x1, 0x2, 0x80
    # name, relative path, working folder, arguments and icon location, in that order
    string_flags = [0x4, 0x8, 0x10, 0x20, 0x40]
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    offset = header_size
    if flags & has_id_list:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & has_link_info:
        offset += struct.unpack_from("<I", data, offset)[0]
    strings = {}
    for flag in string_flags:
        if flags & flag:
            count, = struct.unpack_from("<H", data, offset)
            width = 2 if flags & is_unicode else 1
            raw = data[offset + 2:offset + 2 + count * width]
            # Wine counts the terminating zero as well.
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            offset += 2 + count * width
    return strings.get(0x40), icon_index


def icon_pictures(path):
    """[(width, height, RGBA bytes)] of each picture in an .ico file, read with ImageMagick."""
    sizes = subprocess.run(["identify", "-format", "%w %h\n", path], capture_output=True, text=True,
                           check=True, timeout=60).stdout.split("\n")
    pictures = []
    for index, size in enumerate(line for line in sizes if line):
        width, height = (int(value) for value in size.split())
        pixels = subprocess.run(["convert", f"{path}[{index}]", "-depth", "8", "rgba:-"], capture_output=True,
                                check=True, timeout=60).stdout
        pictures.append((width, height, pixels))
    return pictures


def png_pixels(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True,
                          timeout=60).stdout


class InstallUpgradeUninstall(unittest.TestCase):
    """One prefix through install, upgrade and uninstall; each step's findings are kept for the
    tests below, which look at them in any order."""

    @classmethod
    def setUpClass(cls):
        cls.setup = os.path.abspath(os.environ["VEXMORA_SETUP_PROGRAM"])
        cls.version = os.environ["VEXMORA_VERSION"]
        cls.prefix = tempfile.mkdtemp(prefix="vexmora-installer-wine-")
        try:
            cls.run_through()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        end_wine(wine_environment(cls.prefix))
        shutil.rmtree(cls.prefix, ignore_errors=True)

    @classmethod
    def run_through(cls):
        wine = Wine(cls.prefix)
        wine.run("wineboot", "-i")
        wine.wait()
        program_files, common_files, program_data, application_data = wine.folders(
            "ProgramFiles", "CommonProgramFiles", "ProgramData", "APPDATA")
        cls.program_files = program_files
        cls.bundle_windows = common_files + r"\VST3\Vexmora.vst3"
        cls.bundle, cls.vst3_folder, cls.install_folder, cls.shortcut, cls.user_folder = wine.unix_paths(
            cls.bundle_windows, common_files + r"\VST3", program_files + r"\Vexmora",
            program_data + r"\Microsoft\Windows\Start Menu\Programs\Vexmora.lnk", application_data + r"\Vexmora")

        for path, content in USER_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(cls.user_folder, path)), exist_ok=True)
            with open(os.path.join(cls.user_folder, path), "wb") as file:
                file.write(content)
        cls.user_files_before = folder_digest(cls.user_folder)
        # A bundle copied in by hand, with no install registered, is replaced whole as well.
        hand_copied = os.path.join(cls.bundle, "Contents", "x86_64-win", "Vexmora-copied-by-hand.dll")
        os.makedirs(os.path.dirname(hand_copied))
        with open(hand_copied, "w") as file:
            file.write("copied by hand\n")

        wine.run(cls.setup, "/S")
        wine.wait()
        cls.installed = cls.look(wine)
        cls.host_tests_status = cls.run_host_tests(wine)

        cls.stale = []
        for folder, path in STALE_FILES:
            stale = os.path.join(getattr(cls, folder), path)
            os.makedirs(os.path.dirname(stale), exist_ok=True)
            with open(stale, "w") as file:
                file.write("left by an earlier version\n")
            cls.stale.append(stale)
        wine.run(cls.setup, "/S")
        wine.wait()
        cls.upgraded = cls.look(wine)
        cls.stale_after_upgrade = [path for path in cls.stale if os.path.exists(path)]
        # Kept for the icon's test: the uninstall removes it.
        cls.installed_icon = None
        if os.path.isfile(os.path.join(cls.install_folder, "Vexmora.ico")):
            cls.installed_icon = os.path.join(cls.prefix, "installed-Vexmora.ico")
            shutil.copyfile(os.path.join(cls.install_folder, "Vexmora.ico"), cls.installed_icon)

        quoted_program, _, options = cls.installed["uninstall entry"].get("QuietUninstallString", ("", '""'))[1] \
            .rpartition('"')
        wine.run(quoted_program.strip('"'), *options.split())
        wine.wait()
        cls.uninstalled = cls.look(wine)

    @classmethod
    def look(cls, wine):
        """What an install step left: the files in each place, the entries and the user's files."""
        shortcut = None
        if os.path.isfile(cls.shortcut):
            with open(cls.shortcut, "rb") as file:
                shortcut = file.read()
        return {
            "bundle": relative_files(cls.bundle) if os.path.isdir(cls.bundle) else None,
            "vst3 folder": os.path.isdir(cls.vst3_folder),
            "install folder": sorted(os.listdir(cls.install_folder)) if os.path.isdir(cls.install_folder) else None,
            "standalone files": relative_files(os.path.join(cls.install_folder, "files"))
            if os.path.isdir(cls.install_folder) else None,
            "installed bytes": folder_bytes(cls.install_folder) + folder_bytes(cls.bundle)
            if os.path.isdir(cls.install_folder) else 0,
            "installed file count": len(relative_files(cls.install_folder)) + len(relative_files(cls.bundle)),
            "shortcut": shortcut,
            "uninstall entry": wine.registry_values(UNINSTALL_KEY),
            "user files": folder_digest(cls.user_folder),
        }

    @classmethod
    def run_host_tests(cls, wine):
        """The host tests' exit status on the installed bundle."""
        environment = dict(wine.env, VEXMORA_VST3_BUNDLE=cls.bundle_windows)
        return subprocess.run([sys.executable, os.path.join(HERE, "run_under_wine.py"),
                               os.environ["VEXMORA_HOST_TESTS"],
                               "--gtest_filter=HostedVexmora.*"], env=environment, timeout=600).returncode

    def test_each_install_puts_every_file_where_hosts_and_the_start_menu_look(self):
        shipped = relative_files(SHIPPED_FILES)
        built_bundle = relative_files(os.environ["VEXMORA_BUILT_VST3"])
        self.assertIn(os.path.join("Contents", "x86_64-win", "Vexmora.vst3"), built_bundle)
        for step in ("installed", "upgraded"):
            with self.subTest(step):
                found = getattr(self, step)
                self.assertEqual(found["bundle"], built_bundle)
                self.assertEqual(found["install folder"], sorted(["Vexmora.exe", "Vexmora.ico", "files", UNINSTALLER]))
                self.assertEqual(found["standalone files"], shipped)
                self.assertIsNotNone(found["shortcut"], "the Start menu has an entry")

    def test_an_upgrade_leaves_nothing_of_the_earlier_install(self):
        self.assertEqual(self.stale_after_upgrade, [])

    def test_the_uninstall_entry_names_the_product_its_icon_and_its_size(self):
        install_folder = self.program_files + r"\Vexmora"
        expected = {
            "DisplayName": ("REG_SZ", "Vexmora"),
            "DisplayVersion": ("REG_SZ", self.version),
            "Publisher": ("REG_SZ", "Tallowfen"),
            "DisplayIcon": ("REG_SZ", install_folder + r"\Vexmora.ico"),
            "InstallLocation": ("REG_SZ", install_folder),
            "UninstallString": ("REG_SZ", f'"{install_folder}\\{UNINSTALLER}"'),
            "QuietUninstallString": ("REG_SZ", f'"{install_folder}\\{UNINSTALLER}" /S'),
        }
        for step in ("installed", "upgraded"):
            entry = getattr(self, step)["uninstall entry"]
            self.assertIsNotNone(entry, f"{step}: the uninstaller is registered")
            for name, value in expected.items():
                with self.subTest(step=step, value=name):
                    self.assertEqual(entry.get(name), value)
            with self.subTest(step=step, value="EstimatedSize"):
                kind, data = entry.get("EstimatedSize", (None, "0"))
                self.assertEqual(kind, "REG_DWORD")
                # Kilobytes of the files installed; each file may be rounded by up to a kilobyte.
                found = getattr(self, step)
                self.assertAlmostEqual(int(data, 16), found["installed bytes"] / 1024,
                                       delta=found["installed file count"])

    def test_the_start_menu_entry_shows_the_installed_icon(self):
        location, index = shortcut_icon(self.installed["shortcut"])
        self.assertEqual((location, index), (self.program_files + r"\Vexmora\Vexmora.ico", 0))

    def test_the_installed_icon_holds_the_menu_icon_in_every_size_windows_shows(self):
        self.assertIsNotNone(self.installed_icon, "an icon lies beside the standalone")
        pictures = icon_pictures(self.installed_icon)
        self.assertEqual([(width, height) for width, height, _ in pictures],
                         [(16, 16), (32, 32), (48, 48), (256, 256)])
        # The sizes drawn for the Linux menu are taken as drawn; 16 and 32 are scaled from them.
        for size in (48, 256):
            with self.subTest(size=size):
                pixels = next(pixels for width, _, pixels in pictures if width == size)
                drawn = png_pixels(os.path.join(MENU_ICONS, f"icon-{size}.png"))
                self.assertEqual(len(pixels), len(drawn))
                self.assertEqual(sum(1 for ours, theirs in zip(pixels, drawn) if ours != theirs), 0,
                                 "bytes that differ from the picture drawn for the menu")

    def test_the_installed_vst3_passes_the_host_tests(self):
        self.assertEqual(self.host_tests_status, 0)

    def test_the_uninstaller_leaves_nothing_of_the_product(self):
        found = self.uninstalled
        self.assertIsNone(found["bundle"])
        self.assertFalse(found["vst3 folder"], "the common VST3 folder it made is gone")
        self.assertIsNone(found["install folder"])
        self.assertIsNone(found["shortcut"])
        self.assertIsNone(found["uninstall entry"])

    def test_the_users_own_files_stay_byte_for_byte(self):
        self.assertEqual(sorted(self.user_files_before), sorted(USER_FILES))
        for step in ("installed", "upgraded", "uninstalled"):
            with self.subTest(step):
                self.assertEqual(getattr(self, step)["user files"], self.user_files_before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
