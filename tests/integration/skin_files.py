"""What the tests need to know about skin folders on disk, read with ImageMagick."""

import os
import subprocess

# Design space boxes the editor draws and decodes (1536 x 864 units).
BRAIN_BOX = (585, 330, 400, 333)

# Parts of each zone's cell that lie clear of the wavy zone borders, as (u, v) ranges of the brain box.
_CLEAR_COLUMNS = ((0.05, 0.42), (0.58, 0.95))
_CLEAR_ROWS = ((0.05, 0.28), (0.40, 0.60), (0.72, 0.95))


def skin_folders(root):
    """Skin folders directly inside root, in the order the file system lists them, as the editor does."""
    if not os.path.isdir(root):
        return []
    with os.scandir(root) as entries:
        return [entry.path for entry in entries
                if entry.is_dir() and os.path.isfile(os.path.join(entry.path, "background.png"))]


def skin_menu_rows(folders):
    """The heights in pixels of the skin menu's rows for these skin folders: 88 for a skin with a
    preview, 22 for the others."""
    return [88 if os.path.isfile(os.path.join(folder, "preview.png")) else 22 for folder in folders]


def image_size(path):
    output = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                            stdout=subprocess.PIPE, text=True, timeout=60).stdout
    width, height = output.split()
    return int(width), int(height)


def image_alpha(path):
    """The alpha byte of every pixel, row by row."""
    return subprocess.run(["stream", "-map", "a", "-storage-type", "char", path, "-"], check=True,
                          stdout=subprocess.PIPE, timeout=60).stdout


def brain_point(skin_folder, zone):
    """A design point of the given zone where the skin's brain image is opaque all around, or None."""
    brain = os.path.join(skin_folder, "brain.png")
    if not os.path.isfile(brain):
        return None
    width, height = image_size(brain)
    alpha = image_alpha(brain)
    (u0, u1), (v0, v1) = _CLEAR_COLUMNS[zone % 2], _CLEAR_ROWS[zone // 2]
    steps = 12
    candidates = [(u0 + (u1 - u0) * i / steps, v0 + (v1 - v0) * j / steps)
                  for i in range(steps + 1) for j in range(steps + 1)]
    centre = ((u0 + u1) / 2, (v0 + v1) / 2)
    candidates.sort(key=lambda uv: (uv[0] - centre[0]) ** 2 + (uv[1] - centre[1]) ** 2)

    def opaque(u, v):
        x, y = int(u * width), int(v * height)
        return all(0 <= x + dx < width and 0 <= y + dy < height and alpha[(y + dy) * width + x + dx] > 0
                   for dx in (-6, 0, 6) for dy in (-6, 0, 6))

    for u, v in candidates:
        if opaque(u, v):
            return (BRAIN_BOX[0] + BRAIN_BOX[2] * u, BRAIN_BOX[1] + BRAIN_BOX[3] * v)
    return None
