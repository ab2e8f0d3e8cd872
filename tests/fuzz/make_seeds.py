#!/usr/bin/env python3
"""Builds the starting corpora of the fuzz targets: hand-made state blobs and patient documents,
extreme ones among them (non-finite numbers, more marks than any cap, lines longer than any limit),
plus every shipped skin.ini, brain and help image and patient file found under files/.

usage: make_seeds.py <files folder> <output folder>"""
import base64
import pathlib
import struct
import sys
import zlib


def png(width, height, pixel):
    """A small RGBA PNG whose pixel (x, y) is pixel(x, y) as four bytes."""
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def black_png(width, height):
    """A black greyscale PNG of any size in few bytes (16384 x 513 pixels: 8 KB)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    compressor = zlib.compressobj(9)
    data = b"".join(compressor.compress(b"\0" * (width + 1)) for _ in range(height)) + compressor.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def oval(width, height):
    def pixel(x, y):
        inside = ((x + 0.5 - width / 2) / (width / 2)) ** 2 + ((y + 0.5 - height / 2) / (height / 2)) ** 2 <= 1
        return bytes([224, 160, 160, 255]) if inside else bytes([0, 0, 0, 0])
    return png(width, height, pixel)


def blob(xml_text):
    """The host state format: magic, stored length, the XML text and a zero byte."""
    body = xml_text.encode("utf-8") + b"\0"
    return b"VC2!" + struct.pack("<I", len(body)) + body


PARAMS = "".join('<PARAM id="%s" value="%s"/>' % (pid, value) for pid, value in
                 zip(["emotion", "memory", "space", "time", "comprehension", "personality"],
                     ["0.0", "0.25", "0.5", "0.75", "1.0", "0.001"]))
MARKS = ('<DamageMarks>'
         '<Mark zone="0" x="30.5" y="40.0" radius="12.0" strength="1.0" seed="17"/>'
         '<Mark zone="3" x="80.0" y="60.0" radius="4.5" strength="0.5" seed="-7"/>'
         '<Mark zone="5" x="90.0" y="90.0" radius="30.0" strength="2.0" seed="123456"/>'
         '</DamageMarks>')
# Values that no host automates but a project from elsewhere may hold.
UNUSABLE_PARAMS = "".join('<PARAM id="%s" value="%s"/>' % (pid, value) for pid, value in
                          zip(["emotion", "memory", "space", "time", "comprehension", "personality"],
                              ["nan", "inf", "-inf", "1e309", "5", "-3"]))
SIZED_MARKS = MARKS.replace("<DamageMarks>", '<DamageMarks brainWidth="120" brainHeight="100">')


# libFuzzer reads at most this many bytes of each seed (scripts/fuzz.sh, -max_len).
LARGEST_SEED = 65536

# Numbers no program writes but a file or a host may hold, for the marks and the brain size.
NON_FINITE = ["nan", "-nan", "inf", "-inf", "1e999", "-1e999", "1e300", "-1e300", "NaN", "Infinity"]


# Numbers whose exponent or digits go beyond any int, which the framework's own readers overflow on.
OVERFLOWING = ["1e9999999999", "-1e-9999999999", "1" + "0" * 400, "1e2147483648", "-2147483648",
               "99999999999e-99999999999", " -7e+99999999999999junk"]
# Finite numbers far beyond any brain.
HUGE_FINITE = ["1e30", "-1e30", "3.4028235e38", "-3.4028235e38", "1e9", "-1e9"]


def params_of(values):
    return "".join('<PARAM id="%s" value="%s"/>' % (pid, values[i % len(values)]) for i, pid in
                   enumerate(["emotion", "memory", "space", "time", "comprehension", "personality"]))


def non_finite_marks(values, width="1e999", height="-2147483649"):
    return ('<DamageMarks brainWidth="%s" brainHeight="%s">' % (width, height)
            + "".join('<Mark zone="%d" x="%s" y="%s" radius="%s" strength="%s" seed="99999999999"/>'
                      % (i % 6, values[i % len(values)], values[(i + 1) % len(values)],
                         values[(i + 2) % len(values)], values[(i + 3) % len(values)]) for i in range(10))
            + '</DamageMarks>')


def many_marks(budget, attributes=""):
    """A DamageMarks element with as many bare marks (zone 0 at 0, 0) as fit the byte budget: more
    than any cap on the number of marks."""
    head, tail, mark = '<DamageMarks%s>' % attributes, '</DamageMarks>', '<Mark/>'
    return head + mark * ((budget - len(head) - len(tail)) // len(mark)) + tail


def state(attributes="", children=PARAMS + MARKS, tag="PARAMETERS"):
    return '<?xml version="1.0" encoding="UTF-8"?>\r\n<%s%s>%s</%s>' % (tag, attributes, children, tag)


def state_blobs():
    yield "default", blob(state(children=PARAMS))
    yield "marks", blob(state(' activeSkin="default" activePreset="Clinic/Smith"'))
    yield "lower_case_root", blob(state(tag="parameters"))
    yield "other_skin", blob(state(' activeSkin="nowhere"'))
    yield "unusable_values", blob(state(' activeSkin="default"', UNUSABLE_PARAMS + MARKS))
    yield "long_stored_length", blob(state())[:4] + struct.pack("<I", 1 << 30) + blob(state())[8:]
    yield "non_finite_marks", blob(state(children=PARAMS + non_finite_marks(NON_FINITE)))
    yield "many_marks", blob(state(children=PARAMS + many_marks(LARGEST_SEED - 1024)))
    yield "long_line", blob(state(' activeSkin="%s"' % ("s" * (LARGEST_SEED - 2048)), PARAMS))
    yield "overflowing_numbers", blob(state(children=params_of(OVERFLOWING) + non_finite_marks(OVERFLOWING)))
    yield "huge_finite_marks", blob(state(children=PARAMS + non_finite_marks(HUGE_FINITE)))


def patient_documents():
    picture = base64.b64encode(oval(120, 100)).decode("ascii")
    yield "full", state(' activeSkin="default" activePreset="Default"',
                        PARAMS + MARKS + SIZED_MARKS + '<BrainImage skin="default">%s</BrainImage>' % picture)
    yield "rescaled", state(children=PARAMS + SIZED_MARKS.replace('"120"', '"240"').replace('"100"', '"50"'))
    yield "no_size", state(children=MARKS)
    yield "unusable_values", state(children=UNUSABLE_PARAMS + SIZED_MARKS)
    yield "other_skin_image", state(children=SIZED_MARKS + '<BrainImage skin="other">%s</BrainImage>' % picture)
    yield "non_finite_marks", state(children=PARAMS + non_finite_marks(NON_FINITE))
    yield "many_marks", state(children=PARAMS + many_marks(LARGEST_SEED - 1024, ' brainWidth="120" brainHeight="100"'))
    yield "long_line", state(' activePreset="%s"' % ("p" * (LARGEST_SEED - 2048)), PARAMS + SIZED_MARKS)
    yield "overflowing_numbers", state(children=params_of(OVERFLOWING)
                                       + non_finite_marks(OVERFLOWING, OVERFLOWING[0], OVERFLOWING[4]))
    yield "huge_finite_marks", state(children=PARAMS + non_finite_marks(HUGE_FINITE, "240", "50"))
    yield "huge_finite_marks_one_pixel", state(children=PARAMS + non_finite_marks(HUGE_FINITE, "1", "1"))
    yield "huge_finite_marks_huge_brain", state(children=PARAMS + non_finite_marks(HUGE_FINITE, "2000000000", "7"))
    yield "doctype_entities", ('<!DOCTYPE PARAMETERS [<!ENTITY v "0.5"><!ENTITY % p "x">]>'
                               '<PARAMETERS><PARAM id="time" value="&v;"/>&#65;&amp;</PARAMETERS>')


def skin_inis():
    yield "full", ("background = 0xff202020\r\nblood = black\r\npatient_file_text_color = #ff112233\r\n"
                   "patient_file_title = Chart\r\nzone_1_name = Fear\r\nzone_6_name = Self\r\n")
    yield "long_lines", ("zone_1_name = " + "n" * (LARGEST_SEED // 2) + "\r\nblood = " + "0" * 2000 + "ff010203\r\n"
                         "patient_file_title = " + "t" * 1500 + "\r\nzone_2_name = Focus\r\n")
    yield "non_finite", "".join("%s = %s\r\n" % (key, value) for key, value in
                                zip(["background", "blood", "patient_file_text_color", "zone_1_name", "zone_2_name"],
                                    ["nan", "inf", "-1e999", "nan", "1e999"]))
    yield "overflowing_numbers", "".join("%s = %s\r\n" % (key, value) for key, value in
                                         zip(["background", "blood", "patient_file_text_color"], OVERFLOWING))
    yield "odd_lines", "=\nblood=\nblood = 1 = 2\nBACKGROUND=ff000000\n  zone_2_name   =   x  \n\xff\xfe"


def image_pair(brain, help_icon):
    return struct.pack("<H", len(brain)) + brain + help_icon


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("utf-8", "surrogateescape"))


def main():
    shipped, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])

    for name, data in state_blobs():
        write(out / "FuzzStateAndEditor", name, data)
    for name, data in patient_documents():
        write(out / "FuzzPatientDocument", name, data)
        # Two leading bytes choose the brain's size: 49 x 41 and 120 x 100 (as saved, mostly).
        write(out / "FuzzPatientIntoEditor", name + "_small_brain", b"\x30\x28" + data.encode("utf-8"))
        write(out / "FuzzPatientIntoEditor", name + "_usual_brain", b"\x77\x63" + data.encode("utf-8"))
    for path in sorted(shipped.glob("presets/**/*.vxp")) + sorted(shipped.glob("skins/*/presets/**/*.vxp")):
        write(out / "FuzzPatientDocument", "shipped_" + path.stem, path.read_bytes())
        write(out / "FuzzPatientIntoEditor", "shipped_" + path.stem, b"\x30\x28" + path.read_bytes())
        write(out / "FuzzStateAndEditor", "shipped_" + path.stem, blob(path.read_bytes().decode("utf-8", "replace")))

    for name, text in skin_inis():
        write(out / "FuzzSkinIni", name, text)
    for path in sorted(shipped.glob("skins/*/skin.ini")):
        write(out / "FuzzSkinIni", "shipped_" + path.parent.name, path.read_bytes())

    small_icon = png(8, 8, lambda x, y: bytes([x * 30, y * 30, 90, 255 if (x + y) % 3 else 0]))
    write(out / "FuzzSkinImages", "oval_and_icon", image_pair(oval(120, 100), small_icon))
    write(out / "FuzzSkinImages", "one_pixel", image_pair(png(1, 1, lambda x, y: b"\xff\xff\xff\x01"), b""))
    write(out / "FuzzSkinImages", "area_above_cap", image_pair(black_png(16384, 513), small_icon))
    for folder in sorted(p for p in shipped.glob("skins/*") if (p / "brain.png").is_file()):
        brain = (folder / "brain.png").read_bytes()
        help_icon = (folder / "icons/help.png").read_bytes() if (folder / "icons/help.png").is_file() else b""
        if len(brain) < 65536:
            write(out / "FuzzSkinImages", "shipped_" + folder.name, image_pair(brain, help_icon))


if __name__ == "__main__":
    main()
