"""Reads what the Windows tests check out of a PE file (an .exe or a .dll such as a VST3 module):
the resources, the version information and the imported DLLs. Plain Python, so the tests need no
package beyond python3."""

import struct
from dataclasses import dataclass, field

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

_IMPORT_DIRECTORY = 1
_RESOURCE_DIRECTORY = 2


class PeFormatError(Exception):
    pass


@dataclass
class Section:
    virtual_address: int
    virtual_size: int
    raw_offset: int
    raw_size: int


@dataclass
class VersionInfo:
    file_version: tuple = ()
    product_version: tuple = ()
    file_type: int = 0
    strings: dict = field(default_factory=dict)


class PeFile:
    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise PeFormatError("no MZ header")
        (pe_offset,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise PeFormatError("no PE signature")
        coff = pe_offset + 4
        section_count, = struct.unpack_from("<H", data, coff + 2)
        optional_size, = struct.unpack_from("<H", data, coff + 16)
        optional = coff + 20
        magic, = struct.unpack_from("<H", data, optional)
        if magic != 0x20B:
            raise PeFormatError("not a 64-bit (PE32+) file")
        directory_count, = struct.unpack_from("<I", data, optional + 108)
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i) for i in range(directory_count)]
        table = optional + optional_size
        self.sections = []
        for i in range(section_count):
            virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append(Section(virtual_address, virtual_size, raw_offset, raw_size))

    @classmethod
    def read(cls, path):
        with open(path, "rb") as file:
            return cls(file.read())

    def offset_of(self, rva: int) -> int:
        for section in self.sections:
            if section.virtual_address <= rva < section.virtual_address + max(section.virtual_size, section.raw_size):
                return section.raw_offset + rva - section.virtual_address
        raise PeFormatError(f"address {rva:#x} lies in no section")

    def c_string_at(self, rva: int) -> str:
        start = self.offset_of(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imported_dlls(self) -> list:
        rva, size = self.directories[_IMPORT_DIRECTORY]
        names = []
        if size == 0:
            return names
        entry = self.offset_of(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, entry)
            if not any(fields):
                return names
            names.append(self.c_string_at(fields[3]))
            entry += 20

    def resources(self) -> dict:
        """{(type, name, language): bytes}, with numeric ids as ints and named ids as strings."""
        rva, size = self.directories[_RESOURCE_DIRECTORY]
        found = {}
        if size == 0:
            return found
        root = self.offset_of(rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                if name & 0x80000000:
                    at = root + (name & 0x7FFFFFFF)
                    length, = struct.unpack_from("<H", self.data, at)
                    name = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield name, target

        for type_id, type_target in entries(root):
            for name_id, name_target in entries(root + (type_target & 0x7FFFFFFF)):
                for language, leaf in entries(root + (name_target & 0x7FFFFFFF)):
                    data_rva, data_size = struct.unpack_from("<II", self.data, root + leaf)
                    start = self.offset_of(data_rva)
                    found[(type_id, name_id, language)] = self.data[start:start + data_size]
        return found


def resources_of_type(resources: dict, resource_type: int) -> dict:
    """{(name, language): bytes} of one resource type."""
    return {(name, language): data for (kind, name, language), data in resources.items() if kind == resource_type}


def _align4(offset: int) -> int:
    return (offset + 3) & ~3


def _version_block(data: bytes, offset: int):
    """One VS_VERSIONINFO-style block: (key, value bytes, is text, children, end offset)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = _align4(key_end + 2)
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = _align4(value_start + value_bytes)
    while child < end:
        block = _version_block(data, child)
        children.append(block)
        child = _align4(block[4])
    return key, value, value_type == 1, children, end


def parse_version_info(data: bytes) -> VersionInfo:
    key, fixed, _, children, _ = _version_block(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        raise PeFormatError("not a version resource")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed, 0)
    if signature != 0xFEEF04BD:
        raise PeFormatError("no fixed file information")
    file_type, = struct.unpack_from("<I", fixed, 36)

    def four(most, least):
        return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)

    info = VersionInfo(four(file_ms, file_ls), four(product_ms, product_ls), file_type)
    for child_key, _, _, tables, _ in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, values, _ in tables:
            for name, value, is_text, _, _ in values:
                if is_text:
                    info.strings[name] = value.decode("utf-16-le").rstrip("\0")
    return info
