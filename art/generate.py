#!/usr/bin/env python3
"""Renders the shipped skins into files/skins/<skin>/ and the standalone's menu icon into
targets/desktop/ from the drawings in this folder.

Usage: python3 art/generate.py [--mockups]
Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert. With --mockups it also
composes whole editor faces at 1600 x 900 into art/build/ for looking at the layout."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import drawings as D  # noqa: E402
import palettes  # noqa: E402

ART = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(ART)
LARGEST_SCALE = 1600.0 / 1536.0

# Relative path, drawing, design box size (the box the editor draws the image into).
IMAGES = [
    ("background.png", D.background, (1536, 1153)),
    ("patient.png", D.patient, (530, 544)),
    ("brain.png", D.brain, None),
    ("patient_file_bg.png", D.patient_file_bg, (330, 764)),
    ("icons/settings.png", D.settings_icon, (86, 88)),
    ("icons/help.png", D.help_icon, (73, 87)),
    ("icons/no_help.png", D.no_help_icon, (73, 87)),
    ("tools/hammer.png", D.hammer, (146, 464)),
    ("tools/hammer_active.png", D.hammer_active, (347, 475)),
    ("tools/scalpel.png", D.scalpel, (77, 405)),
    ("tools/scalpel_active.png", D.scalpel_active, (400, 387)),
    ("buttons/save_preset.png", D.save_preset, (154, 68)),
    ("buttons/open_patient_file.png", D.open_patient_file, (149, 764)),
    ("buttons/tickbox.png", D.tickbox, (32, 32)),
    ("buttons/tickbox_on.png", D.tickbox_on, (32, 32)),
    ("buttons/cross.png", D.cross, (32, 32)),
]

PREVIEW_SIZE = (224, 126)
ICON_SIZES = (48, 128, 256)


def pixel_size(box, palette):
    if box is None:
        return palette["brain_px"]
    return (int(round(box[0] * LARGEST_SCALE)), int(round(box[1] * LARGEST_SCALE)))


def run(*args):
    subprocess.run(list(args), check=True)


def render(svg_text, size, target, hard_alpha=False):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        svg_path = f.name
    raw = target + ".raw.png"
    try:
        run("rsvg-convert", "-w", str(size[0]), "-h", str(size[1]), "-o", raw, svg_path)
        # The brain's alpha decides which pixels are brain: no partial coverage allowed.
        alpha = ["-channel", "A", "-threshold", "50%", "+channel"] if hard_alpha else []
        run("convert", raw, *alpha, "-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + target)
    finally:
        os.unlink(svg_path)
        if os.path.exists(raw):
            os.unlink(raw)


def write_skin_ini(palette, folder):
    lines = ["; Vexmora skin: %s" % palette["name"],
             "background = %s" % palette["background"],
             "blood = %s" % palette["blood"],
             "patient_file_text_color = %s" % palette["patient_file_text_color"],
             "patient_file_title = %s" % palette["patient_file_title"]]
    lines += ["zone_%d_name = %s" % (i + 1, n) for i, n in enumerate(palette["zone_names"])]
    with open(os.path.join(folder, "skin.ini"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


# ---------------------------------------------------------------- mock-ups of the editor face

def box_px(box, s=LARGEST_SCALE):
    x, y, w, h = box
    return (int(round(x * s)), int(round(y * s)), int(round(w * s)), int(round(h * s)))


def compose(folder, target, pointer_tool=None, pointer=(720, 470), panel_open=False, help_visible=False):
    """The editor's paint order with the skin's images, text stand-ins drawn by ImageMagick."""
    p = lambda rel: os.path.join(folder, rel)  # noqa: E731
    layers = [("background.png", (0, 0, 1536, 1153)), ("patient.png", (535, 320, 530, 544)),
              ("brain.png", (585, 330, 400, 333))]
    if pointer_tool != "hammer":
        layers.append(("tools/hammer.png", (278, 280, 146, 464)))
    if pointer_tool != "scalpel":
        layers.append(("tools/scalpel.png", (1155, 300, 77, 405)))
    layers += [("icons/settings.png", (0, 0, 86, 88)),
               ("icons/no_help.png" if help_visible else "icons/help.png", (105, 0, 73, 87)),
               ("buttons/save_preset.png", (970, 10, 154, 68))]
    if not panel_open:
        layers.append(("buttons/open_patient_file.png", (1390, 68, 149, 764)))
    args = ["convert", "-size", "1600x900", "xc:#%s" % "FFFFFF"]
    for rel, box in layers:
        x, y, w, h = box_px(box)
        img = p(rel)
        if rel == "icons/help.png":
            args += ["(", img, "-fill", "black", "-colorize", "100", "-resize", "%dx%d!" % (w, h), ")"]
        else:
            args += ["(", img, "-resize", "%dx%d!" % (w, h), ")"]
        args += ["-geometry", "+%d+%d" % (x, y), "-composite"]
    s = LARGEST_SCALE
    font = "DejaVu-Serif-Bold"
    args += ["-fill", "#DCE8F2", "-stroke", "#20272B", "-strokewidth", "3",
             "-draw", "roundrectangle %d,%d %d,%d 5,5" % (570 * s, 10 * s, 940 * s, 68 * s),
             "-stroke", "none", "-fill", "#20272B", "-font", font, "-pointsize", "%d" % (20 * s),
             "-gravity", "NorthWest", "-annotate", "+%d+%d" % (690 * s, 27 * s), "Default"]
    mx, my = pointer
    if pointer_tool == "hammer":
        x, y, w, h = box_px((mx - 22, my - 50, 347, 475))
        args += ["(", p("tools/hammer_active.png"), "-resize", "%dx%d!" % (w, h), ")",
                 "-geometry", "+%d+%d" % (x, y), "-composite"]
    if pointer_tool == "scalpel":
        x, y, w, h = box_px((mx, my - 387, 400, 387))
        args += ["(", p("tools/scalpel_active.png"), "-resize", "%dx%d!" % (w, h), ")",
                 "-geometry", "+%d+%d" % (x, y), "-composite"]
    if panel_open:
        x, y, w, h = box_px((1206, 68, 330, 764))
        args += ["(", p("patient_file_bg.png"), "-resize", "%dx%d!" % (w, h), ")",
                 "-geometry", "+%d+%d" % (x, y), "-composite"]
        x, y, w, h = box_px((1480, 82, 32, 32))
        args += ["(", p("buttons/cross.png"), "-resize", "%dx%d!" % (w, h), ")",
                 "-geometry", "+%d+%d" % (x, y), "-composite"]
        args += ["-fill", "#20272B", "-font", font, "-pointsize", "%d" % (32 * s),
                 "-annotate", "+%d+%d" % (1270 * s, 96 * s), "Patient file", "-font", "DejaVu-Serif",
                 "-pointsize", "%d" % (21 * s)]
        for z in range(6):
            top = 175 + 72 * z
            args += ["-annotate", "+%d+%d" % (1252 * s, top * s), "Zone name %d" % (z + 1),
                     "-annotate", "+%d+%d" % (1400 * s, (top + 31) * s), "12.5% deterioration"]
    if help_visible:
        colours = ["#FF303099", "#3050FF99", "#30D83099", "#D060E899", "#6C403099", "#50606099"]
        for z in range(6):
            c, r = z % 2, z // 2
            args += ["-fill", colours[z], "-draw", "rectangle %d,%d %d,%d" % (
                (585 + 200 * c) * s, (330 + 111 * r) * s, (785 + 200 * c) * s, (441 + 111 * r) * s)]
        for (x, y, w, h) in ((205, 220, 220, 450), (1115, 220, 150, 450)):
            args += ["-fill", "#10182022", "-stroke", "#20272B", "-strokewidth", "3", "-draw",
                     "rectangle %d,%d %d,%d" % (x * s, y * s, (x + w) * s, (y + h) * s), "-stroke", "none"]
    if pointer_tool:
        args += ["-stroke", "#00FFFF", "-strokewidth", "1", "-draw",
                 "line %d,%d %d,%d" % (mx * s - 12, my * s, mx * s + 12, my * s), "-draw",
                 "line %d,%d %d,%d" % (mx * s, my * s - 12, mx * s, my * s + 12)]
    args.append(target)
    run(*args)


def main():
    mockups = "--mockups" in sys.argv[1:]
    build = os.path.join(ART, "build")
    os.makedirs(build, exist_ok=True)
    for size in ICON_SIZES:
        render(D.app_icon(palettes.DEFAULT), (size, size),
               os.path.join(REPO, "targets", "desktop", "icon-%d.png" % size))
    for palette in palettes.SKINS:
        folder = os.path.join(REPO, "files", "skins", palette["name"])
        for rel, drawing, box in IMAGES:
            target = os.path.join(folder, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            render(drawing(palette), pixel_size(box, palette), target, hard_alpha=(rel == "brain.png"))
        write_skin_ini(palette, folder)
        face = os.path.join(build, palette["name"] + "_idle.png")
        compose(folder, face)
        run("convert", face, "-filter", "Lanczos", "-resize", "%dx%d!" % PREVIEW_SIZE, "-strip",
            "-define", "png:exclude-chunks=date,time", "PNG24:" + os.path.join(folder, "preview.png"))
        if mockups:
            compose(folder, os.path.join(build, palette["name"] + "_hammer.png"), pointer_tool="hammer")
            compose(folder, os.path.join(build, palette["name"] + "_scalpel.png"), pointer_tool="scalpel",
                    pointer=(800, 420))
            compose(folder, os.path.join(build, palette["name"] + "_panel.png"), panel_open=True)
            compose(folder, os.path.join(build, palette["name"] + "_help.png"), help_visible=True)


if __name__ == "__main__":
    main()
