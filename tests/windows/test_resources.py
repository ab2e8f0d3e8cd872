"""Reads the Windows resources and imports back out of the built Vexmora.exe and VST3 module:
the version information, the manifest (and its resource id), no icon on the standalone, and only
Windows system DLLs imported (the C and C++ runtimes are linked in); and out of the setup program:
its own version information and the product's icon.

Environment: VEXMORA_STANDALONE (Vexmora.exe), VEXMORA_VST3_MODULE (the module inside the bundle),
VEXMORA_SETUP_PROGRAM, VEXMORA_ICON (the .ico it installs), VEXMORA_VERSION (the project's version).
"""

import hashlib
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_file import (RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION, PeFile,  # noqa: E402
                     parse_version_info, resources_of_type)

VFT_APP = 1
VFT_DLL = 2
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
ISOLATIONAWARE_MANIFEST_RESOURCE_ID = 2

# (what, environment variable naming the file, file type, manifest id)
DELIVERABLES = [
    ("standalone", "VEXMORA_STANDALONE", VFT_APP, CREATEPROCESS_MANIFEST_RESOURCE_ID),
    ("VST3 module", "VEXMORA_VST3_MODULE", VFT_DLL, ISOLATIONAWARE_MANIFEST_RESOURCE_ID),
]

EXPECTED_STRINGS = {
    "CompanyName": "Vexmora",
    "FileDescription": "Vexmora",
    "ProductName": "Vexmora",
    "FileVersion": "0.1.0",
    "ProductVersion": "0.1.0",
}

# DLLs that every Windows installation has; anything else would have to ship beside the file.
SYSTEM_DLLS = {name.lower() for name in [
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "d3d11.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
    "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "uuid.dll", "version.dll",
    "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll", "dwmapi.dll", "uxtheme.dll", "ntdll.dll",
]}

MANIFEST_NS = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3"}


def built_deliverables():
    """(what, PE file, file type, manifest id) of each built file."""
    return [(what, PeFile.read(os.environ[variable]), file_type, manifest_id)
            for what, variable, file_type, manifest_id in DELIVERABLES]


def icon_file_pictures(data):
    """The picture data of each entry of an .ico file, in its order."""
    _, _, count = struct.unpack_from("<HHH", data, 0)
    pictures = []
    for index in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        pictures.append(data[offset:offset + size])
    return pictures


def digests(pictures):
    """Sorted SHA-256 digests, which a failure can print."""
    return sorted(hashlib.sha256(picture).hexdigest() for picture in pictures)


class DeliverableResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deliverables = built_deliverables()

    def test_version_information(self):
        for what, pe, file_type, _ in self.deliverables:
            with self.subTest(what):
                versions = resources_of_type(pe.resources(), RT_VERSION)
                self.assertEqual(len(versions), 1, "one version resource")
                info = parse_version_info(next(iter(versions.values())))
                self.assertEqual(info.strings, EXPECTED_STRINGS)
                self.assertEqual(info.file_version, (0, 1, 0, 0))
                self.assertEqual(info.product_version, (0, 1, 0, 0))
                self.assertEqual(info.file_type, file_type)

    def test_manifest(self):
        for what, pe, _, manifest_id in self.deliverables:
            with self.subTest(what):
                manifests = resources_of_type(pe.resources(), RT_MANIFEST)
                self.assertEqual([name for name, _ in manifests], [manifest_id])
                root = ElementTree.fromstring(next(iter(manifests.values())))
                levels = root.findall(
                    "v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", MANIFEST_NS)
                self.assertEqual([(level.get("level"), level.get("uiAccess")) for level in levels],
                                 [("asInvoker", "false")])
                dependencies = root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", MANIFEST_NS)
                self.assertEqual([(d.get("name"), d.get("version"), d.get("type")) for d in dependencies],
                                 [("Microsoft.Windows.Common-Controls", "6.0.0.0", "win32")])

    def test_standalone_has_no_icon(self):
        _, standalone, _, _ = self.deliverables[0]
        resources = standalone.resources()
        self.assertEqual(resources_of_type(resources, RT_ICON), {})
        self.assertEqual(resources_of_type(resources, RT_GROUP_ICON), {})

    def test_only_system_dlls_are_imported(self):
        for what, pe, _, _ in self.deliverables:
            with self.subTest(what):
                imported = [name.lower() for name in pe.imported_dlls()]
                self.assertIn("kernel32.dll", imported)
                self.assertEqual([name for name in imported
                                  if name not in SYSTEM_DLLS and not name.startswith("api-ms-win-")], [])


class SetupProgramResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = PeFile.read(os.environ["VEXMORA_SETUP_PROGRAM"]).resources()

    def test_version_information_names_the_product_its_version_and_company(self):
        version = os.environ["VEXMORA_VERSION"]
        versions = resources_of_type(self.resources, RT_VERSION)
        self.assertEqual(len(versions), 1, "one version resource")
        info = parse_version_info(next(iter(versions.values())))
        self.assertEqual(info.strings, {
            "ProductName": "Vexmora",
            "CompanyName": "Tallowfen",
            "ProductVersion": version,
            "FileVersion": version,
            "FileDescription": f"Vexmora {version} Setup",
            "LegalCopyright": "Copyright Tallowfen",
        })
        self.assertEqual(info.product_version, tuple(int(part) for part in (version + ".0").split(".")))
        self.assertEqual(info.file_version, info.product_version)
        self.assertEqual(info.file_type, VFT_APP)

    def test_its_icon_is_the_products(self):
        with open(os.environ["VEXMORA_ICON"], "rb") as file:
            installed_icon = icon_file_pictures(file.read())
        self.assertEqual(len(resources_of_type(self.resources, RT_GROUP_ICON)), 1, "one icon")
        self.assertEqual(digests(resources_of_type(self.resources, RT_ICON).values()), digests(installed_icon))


if __name__ == "__main__":
    unittest.main(verbosity=2)
