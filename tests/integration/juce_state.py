"""Reads what the standalone leaves on disk: its settings file, the processor state blob inside it,
and the per-user selection file."""

import os
import struct
import xml.etree.ElementTree as ElementTree

# JUCE's MemoryBlock text form: "<byte count>.<characters>", six bits per character from this
# alphabet, least significant bits first.
_ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
_VALUES = {character: index for index, character in enumerate(_ALPHABET)}


def decode_memory_block(text):
    size_text, dot, characters = text.partition(".")
    if not dot or not size_text.isdigit():
        raise ValueError("not a MemoryBlock text: no '<size>.' prefix")
    bits = 0
    count = 0
    for character in characters:
        if character in _VALUES:
            bits |= _VALUES[character] << (6 * count)
            count += 1
    size = int(size_text)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def encode_memory_block(data):
    """The text MemoryBlock::toBase64Encoding writes for the bytes."""
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return "%d.%s" % (len(data), "".join(_ALPHABET[(bits >> (6 * i)) & 63] for i in range(count)))


def binary_from_xml(text):
    """A "VC2!" + length + XML + zero blob around the XML text, as copyXmlToBinary writes it."""
    body = text.encode("utf-8") + b"\0"
    return b"VC2!" + struct.pack("<I", len(body) - 1) + body


def write_processor_state(home, xml_text):
    """A settings file that holds only the processor state blob made of the XML text."""
    path = settings_path(home)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as settings:
        settings.write('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
                       '  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n'
                       % encode_memory_block(binary_from_xml(xml_text)))


def xml_from_binary(blob):
    """The XML root of a "VC2!" + length + XML + zero blob."""
    if len(blob) <= 8 or blob[:4] != b"VC2!":
        raise ValueError("not a state blob")
    (length,) = struct.unpack("<I", blob[4:8])
    text = blob[8:8 + length].split(b"\0", 1)[0]
    return ElementTree.fromstring(text.decode("utf-8"))


def settings_path(home):
    return os.path.join(home, ".config", "Vexmora.settings")


def read_processor_state(home, path=None):
    """The processor's state tree that the standalone saved into its settings file (at path when
    given, else where it lies on Linux below home)."""
    settings = ElementTree.parse(path or settings_path(home)).getroot()
    for value in settings.iter("VALUE"):
        if value.get("name") == "filterState":
            return xml_from_binary(decode_memory_block(value.get("val")))
    raise ValueError("the settings file holds no filterState")


def parameter_values(state):
    return {param.get("id"): float(param.get("value")) for param in state.findall("PARAM")}


def damage_marks(state):
    marks = state.find("DamageMarks")
    return [] if marks is None else [dict(mark.attrib) for mark in marks.findall("Mark")]


def selection_path(home):
    return os.path.join(home, ".config", "Vexmora", "selection.vxs")
