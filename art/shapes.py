"""Geometry shared by the skin drawings: the brain outline, its zones and the
procedural gyri. All coordinates are design units of the brain box (400 x 333)."""

import math
import random

BRAIN_W = 400.0
BRAIN_H = 333.0

# Cerebrum seen from the left side, frontal lobe to the left.
CEREBRUM = [
    (18, 190),
    ((2, 130), (30, 48), (110, 20)),
    ((170, 0), (260, 0), (320, 22)),
    ((372, 42), (398, 98), (392, 160)),
    ((388, 200), (372, 222), (340, 236)),
    ((300, 250), (262, 252), (236, 262)),
    ((210, 272), (200, 302), (160, 304)),
    ((118, 306), (80, 290), (60, 264)),
    ((48, 248), (46, 230), (56, 216)),
    ((44, 208), (28, 206), (18, 190)),
]

CEREBELLUM = [
    (246, 254),
    ((290, 238), (352, 230), (380, 246)),
    ((400, 262), (398, 304), (366, 318)),
    ((334, 332), (284, 330), (260, 312)),
    ((244, 298), (236, 270), (246, 254)),
]

BRAINSTEM = [
    (214, 266),
    ((230, 258), (250, 260), (262, 268)),
    ((256, 290), (252, 312), (248, 333)),
    ((230, 333), (222, 333), (214, 333)),
    ((214, 316), (212, 296), (206, 284)),
    ((206, 276), (208, 270), (214, 266)),
]

SYLVIAN_FISSURE = [
    (58, 222),
    ((100, 206), (160, 186), (226, 182)),
    ((246, 180), (262, 170), (272, 148)),
]

CENTRAL_SULCUS = [
    (214, 6),
    ((206, 46), (196, 86), (198, 112)),
    ((200, 136), (186, 156), (180, 180)),
]


def path_d(segments, dx=0.0, dy=0.0):
    """SVG path data of a closed or open cubic outline given as start point plus segments."""
    sx, sy = segments[0]
    parts = ["M %.2f %.2f" % (sx + dx, sy + dy)]
    for c1, c2, p in segments[1:]:
        parts.append("C %.2f %.2f %.2f %.2f %.2f %.2f" % (c1[0] + dx, c1[1] + dy, c2[0] + dx, c2[1] + dy,
                                                           p[0] + dx, p[1] + dy))
    return " ".join(parts)


def closed_d(segments, dx=0.0, dy=0.0):
    return path_d(segments, dx, dy) + " Z"


def sample_polygon(segments, steps=24):
    """The outline flattened to a polygon, for inside tests."""
    points = [segments[0]]
    current = segments[0]
    for c1, c2, p in segments[1:]:
        for i in range(1, steps + 1):
            t = i / steps
            a = (1 - t) ** 3
            b = 3 * (1 - t) ** 2 * t
            c = 3 * (1 - t) * t * t
            d = t ** 3
            points.append((a * current[0] + b * c1[0] + c * c2[0] + d * p[0],
                           a * current[1] + b * c1[1] + c * c2[1] + d * p[1]))
        current = p
    return points


def inside(polygon, x, y):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        xi, yi = polygon[i]
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def distance_to_outline(polygon, x, y):
    best = 1e9
    for i in range(len(polygon)):
        ax, ay = polygon[i - 1]
        bx, by = polygon[i]
        vx, vy = bx - ax, by - ay
        length2 = vx * vx + vy * vy or 1e-9
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / length2))
        px, py = ax + t * vx - x, ay + t * vy - y
        best = min(best, math.hypot(px, py))
    return best


# Zone borders, the same wavy curves the editor uses to assign pixels to zones.
def column_border_x(v):
    return BRAIN_W * (0.5 + 0.045 * math.sin(math.pi * v))


def upper_row_border_y(u):
    return BRAIN_H * (0.3333 + 0.035 * math.sin(2 * math.pi * u))


def lower_row_border_y(u):
    return BRAIN_H * (0.6667 + 0.035 * math.sin(2 * math.pi * u + 2.1991148))


def polyline_d(points):
    return "M " + " L ".join("%.2f %.2f" % p for p in points)


def column_region(column, steps=48, margin=40.0):
    """Polygon of one brain column (0 left, 1 right), reaching beyond the box."""
    border = [(column_border_x(i / steps), BRAIN_H * i / steps) for i in range(steps + 1)]
    border = [(border[0][0], -margin)] + border + [(border[-1][0], BRAIN_H + margin)]
    edge_x = -margin if column == 0 else BRAIN_W + margin
    return polyline_d(border + [(edge_x, BRAIN_H + margin), (edge_x, -margin)]) + " Z"


def row_region(row, steps=64, margin=40.0):
    """Polygon of one brain row (0 top .. 2 bottom), reaching beyond the box."""
    xs = [-margin] + [BRAIN_W * i / steps for i in range(steps + 1)] + [BRAIN_W + margin]

    def curve(fn):
        return [(x, fn(min(max(x / BRAIN_W, 0.0), 1.0))) for x in xs]

    top = [(x, -margin) for x in xs] if row == 0 else curve(upper_row_border_y if row == 1 else lower_row_border_y)
    bottom = curve(upper_row_border_y if row == 0 else lower_row_border_y) if row < 2 else \
        [(x, BRAIN_H + margin) for x in xs]
    return polyline_d(top + list(reversed(bottom))) + " Z"


def column_border_line(steps=48):
    return polyline_d([(column_border_x(i / steps), BRAIN_H * i / steps) for i in range(steps + 1)])


def row_border_line(fn, steps=64):
    return polyline_d([(BRAIN_W * i / steps, fn(i / steps)) for i in range(steps + 1)])


def gyri_worms(seed=7, gap=11.0, step=2.4, max_length=150.0):
    """Sulcus strokes filling the cerebrum like a maze: smooth random walks that keep a
    gap from every other stroke and from the outline, which is what makes folds read as gyri."""
    rng = random.Random(seed)
    polygon = sample_polygon(CEREBRUM)
    cell = gap
    grid = {}
    for fissure in (SYLVIAN_FISSURE, CENTRAL_SULCUS):
        for (x, y) in sample_polygon(fissure, 40):
            grid.setdefault((int(x // cell), int(y // cell)), []).append((x, y, -1, 0))

    def near_other(x, y, worm, index):
        cx, cy = int(x // cell), int(y // cell)
        for gx in (cx - 1, cx, cx + 1):
            for gy in (cy - 1, cy, cy + 1):
                for (px, py, w, i) in grid.get((gx, gy), ()):
                    if (w != worm or i < index - 10) and (px - x) ** 2 + (py - y) ** 2 < gap * gap:
                        return True
        return False

    def usable(x, y, worm, index):
        return inside(polygon, x, y) and distance_to_outline(polygon, x, y) >= 7 and not near_other(x, y, worm, index)

    starts = []
    spacing = gap * 0.9
    for gy in range(int(BRAIN_H / spacing) + 1):
        for gx in range(int(BRAIN_W / spacing) + 1):
            starts.append((gx * spacing + rng.uniform(0, spacing), gy * spacing + rng.uniform(0, spacing)))
    rng.shuffle(starts)
    worms = []

    def grow(points, heading, worm):
        x, y = points[-1]
        turn = rng.uniform(-0.1, 0.1)
        travelled = 0.0
        while travelled < max_length:
            turn = max(-0.2, min(0.2, turn * 0.9 + rng.gauss(0, 0.07)))
            moved = False
            for extra in (0.0, 0.3, -0.3, 0.6, -0.6, 0.9, -0.9):
                h = heading + turn + extra
                nx, ny = x + math.cos(h) * step, y + math.sin(h) * step
                if usable(nx, ny, worm, len(points)):
                    heading, x, y, moved = h, nx, ny, True
                    break
            if not moved:
                return
            grid.setdefault((int(x // cell), int(y // cell)), []).append((x, y, worm, len(points)))
            points.append((x, y))
            travelled += step

    for (x, y) in starts:
        worm = len(worms)
        if not usable(x, y, worm, 0):
            continue
        heading = rng.uniform(0, 2 * math.pi)
        points = [(x, y)]
        grid.setdefault((int(x // cell), int(y // cell)), []).append((x, y, worm, 0))
        grow(points, heading, worm)
        # Continue from the start the other way; renumber so the gap rule still sees the old end.
        points.reverse()
        for key in list(grid):
            grid[key] = [(px, py, w, len(points) - 1 - i if w == worm else i) for (px, py, w, i) in grid[key]]
        grow(points, heading + math.pi, worm)
        worms.append(points if len(points) > 5 else [])
    return [w for w in worms if w]


def smooth_d(points):
    """Catmull-Rom through the points, as cubic SVG path data."""
    d = ["M %.2f %.2f" % points[0]]
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C %.2f %.2f %.2f %.2f %.2f %.2f" % (c1 + c2 + p2))
    return " ".join(d)
