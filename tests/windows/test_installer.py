"""Installs the Windows setup program silently under Wine in a fresh Wine prefix, checks what lies
where (the VST3 bundle in the common VST3 folder, the standalone with its files in Program Files,
the Start-menu entry, the uninstall entry in the registry), uninstalls it silently and checks that
nothing of it is left while the user's own %APPDATA%\\Vexmora stays as it was.

    python3 tests/windows/test_installer.py build-windows/Vexmora-1.0.1-setup.exe [-- command...]

A command after "--" runs between the install and the uninstall, in the same Wine prefix, with the
installed bundle's path appended as its last argument and in the environment: WINEPREFIX,
VEXMORA_INSTALLED_VST3 (the bundle folder as a path on this machine), VEXMORA_INSTALLED_VST3_WINDOWS
(the same as Windows names it) and VEXMORA_INSTALLED_STANDALONE (Vexmora.exe on this machine).
The test fails when it exits with anything but 0.
"""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHIPPED_FILES = os.path.join(SOURCE_ROOT, "files")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexmora"
KEPT_USER_FILE = "kept by the uninstaller.txt"


class Wine:
    def __init__(self, prefix):
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("DISPLAY", None)

    def run(self, *arguments, check=True):
        result = subprocess.run(["wine", *arguments], env=self.env, capture_output=True, text=True, timeout=300)
        if check and result.returncode != 0:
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


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, what, passed, detail=""):
        print(f"{'ok  ' if passed else 'FAIL'} {what}" + (f": {detail}" if detail and not passed else ""))
        if not passed:
            self.failures.append(what)


def main(arguments):
    command_between = []
    if "--" in arguments:
        command_between = arguments[arguments.index("--") + 1:]
        arguments = arguments[:arguments.index("--")]
    if len(arguments) != 1:
        print(__doc__)
        return 2
    setup = os.path.abspath(arguments[0])

    prefix = tempfile.mkdtemp(prefix="vexmora-installer-wine-")
    try:
        wine = Wine(prefix)
        check = Checks()
        wine.run("wineboot", "-i")
        wine.wait()

        program_files, common_files, program_data, application_data = wine.folders(
            "ProgramFiles", "CommonProgramFiles", "ProgramData", "APPDATA")
        bundle_windows = common_files + r"\VST3\Vexmora.vst3"
        bundle, vst3_folder, install_folder, shortcut, user_folder = wine.unix_paths(
            bundle_windows, common_files + r"\VST3", program_files + r"\Vexmora",
            program_data + r"\Microsoft\Windows\Start Menu\Programs\Vexmora.lnk", application_data + r"\Vexmora")
        uninstaller = r"Uninstall Vexmora.exe"

        os.makedirs(os.path.join(user_folder, "presets"))
        user_file = os.path.join(user_folder, "presets", KEPT_USER_FILE)
        with open(user_file, "w") as file:
            file.write("the user's own\n")

        wine.run(setup, "/S")
        wine.wait()

        shipped = relative_files(SHIPPED_FILES)
        check("the VST3 module lies in the common VST3 folder",
              os.path.isfile(os.path.join(bundle, "Contents", "x86_64-win", "Vexmora.vst3")))
        check("the shipped files lie inside the VST3 bundle", relative_files(os.path.join(bundle, "files")) == shipped)
        check("the standalone lies in Program Files\\Vexmora",
              os.path.isfile(os.path.join(install_folder, "Vexmora.exe")))
        check("the shipped files lie beside the standalone",
              relative_files(os.path.join(install_folder, "files")) == shipped)
        check("the install folder holds the standalone, its files and the uninstaller",
              sorted(os.listdir(install_folder)) == sorted(["Vexmora.exe", "files", uninstaller]),
              str(os.listdir(install_folder)))
        check("the Start menu has an entry", os.path.isfile(shortcut))

        values = wine.registry_values(UNINSTALL_KEY)
        check("the uninstaller is registered", values is not None)
        values = values or {}
        expected = {
            "DisplayName": "Vexmora",
            "DisplayVersion": "1.0.1",
            "Publisher": "Tallowfen",
            "UninstallString": f'"{program_files}\\Vexmora\\{uninstaller}"',
            "QuietUninstallString": f'"{program_files}\\Vexmora\\{uninstaller}" /S',
        }
        for name, data in expected.items():
            check(f"the uninstall entry's {name} is {data}", values.get(name, (None, None))[1] == data,
                  str(values.get(name)))

        if command_between:
            environment = dict(wine.env, VEXMORA_INSTALLED_VST3=bundle, VEXMORA_INSTALLED_VST3_WINDOWS=bundle_windows,
                               VEXMORA_INSTALLED_STANDALONE=os.path.join(install_folder, "Vexmora.exe"))
            result = subprocess.run([*command_between, bundle], env=environment)
            check(f"{' '.join(command_between)} passes on the installed copy", result.returncode == 0,
                  f"exit status {result.returncode}")

        quoted_program, _, options = values.get("QuietUninstallString", ("", '""'))[1].rpartition('"')
        wine.run(quoted_program.strip('"'), *options.split())
        wine.wait()

        check("the VST3 bundle is gone", not os.path.exists(bundle))
        check("the common VST3 folder it made is gone", not os.path.exists(vst3_folder))
        check("Program Files\\Vexmora is gone", not os.path.exists(install_folder))
        check("the Start-menu entry is gone", not os.path.exists(shortcut))
        check("the uninstall entry is gone", wine.registry_values(UNINSTALL_KEY) is None)
        check("the user's %APPDATA%\\Vexmora stays",
              os.path.isfile(user_file) and open(user_file).read() == "the user's own\n")

        print(f"test_installer: {len(check.failures)} failed" if check.failures else "test_installer: all passed")
        return 1 if check.failures else 0
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), check=False)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
