"""SVG drawings of every skin image. Each function takes a palette and returns the
SVG text of one image, drawn in the design units of the box the editor draws it into."""

import math

import shapes as S

FONT_SANS = "DejaVu Sans, Liberation Sans, sans-serif"
FONT_SERIF = "DejaVu Serif, Liberation Serif, serif"


def svg(width_units, height_units, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'viewBox="0 0 %g %g" preserveAspectRatio="none">\n<defs>%s</defs>\n%s\n</svg>\n'
            % (width_units, height_units, defs, body))


def blur_filter(name, amount):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%g"/></filter>' % (name, amount))


def linear(name, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, ' stop-opacity="%g"' % a if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>' % (name, x1, y1, x2, y2, s)


def radial(name, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join('<stop offset="%g" stop-color="%s"%s/>' % (o, c, ' stop-opacity="%g"' % a if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">%s</radialGradient>' % (
        name, cx, cy, r, cx if fx is None else fx, cy if fy is None else fy, s)


def brain_silhouette_paths(dx=0.0, dy=0.0):
    return [S.closed_d(part, dx, dy) for part in (S.CEREBELLUM, S.BRAINSTEM, S.CEREBRUM)]


# ---------------------------------------------------------------- brain

def brain(p):
    worms = S.gyri_worms()
    defs = [
        radial("cerebrumFill", [(0, p["brain_light"]), (0.55, p["brain_base"]), (1, p["brain_deep"])],
               cx=0.42, cy=0.36, r=0.62, fx=0.36, fy=0.25),
        radial("cerebellumFill", [(0, p["brain_light"]), (1, p["cerebellum"])], cx=0.45, cy=0.3, r=0.8),
        linear("stemFill", [(0, p["brain_deep"]), (0.5, p["stem"]), (1, p["brain_deep"])], 0, 0, 1, 0),
        blur_filter("soft", 5), blur_filter("softer", 10), blur_filter("tiny", 0.7),
        '<clipPath id="cerebrumClip"><path d="%s"/></clipPath>' % S.closed_d(S.CEREBRUM),
        '<clipPath id="cerebellumClip"><path d="%s"/></clipPath>' % S.closed_d(S.CEREBELLUM),
        '<clipPath id="brainClip">%s</clipPath>' % "".join('<path d="%s"/>' % d for d in brain_silhouette_paths()),
    ]
    for c in range(2):
        defs.append('<clipPath id="col%d"><path d="%s"/></clipPath>' % (c, S.column_region(c)))
    for r in range(3):
        defs.append('<clipPath id="row%d"><path d="%s"/></clipPath>' % (r, S.row_region(r)))

    body = []
    # Cerebellum with its folia.
    body.append('<path d="%s" fill="url(#cerebellumFill)" stroke="%s" stroke-width="2.6"/>'
                % (S.closed_d(S.CEREBELLUM), p["brain_line"]))
    folia = []
    for i in range(11):
        y = 240 + i * 8.6
        folia.append('<path d="M 236 %.1f Q 318 %.1f 404 %.1f" fill="none"/>' % (y - 4, y + 22 - i * 1.5, y - 8))
    body.append('<g clip-path="url(#cerebellumClip)" stroke="%s" stroke-width="1.8" stroke-linecap="round" '
                'opacity="0.75">%s</g>' % (p["sulcus"], "".join(folia)))
    body.append('<g clip-path="url(#cerebellumClip)" stroke="%s" stroke-width="1.4" opacity="0.55" '
                'transform="translate(0 -2.6)">%s</g>' % (p["gyrus_light"], "".join(folia)))
    # Brainstem.
    body.append('<path d="%s" fill="url(#stemFill)" stroke="%s" stroke-width="2.6"/>'
                % (S.closed_d(S.BRAINSTEM), p["brain_line"]))
    body.append('<path d="M 226 272 C 228 296 228 316 226 333 M 242 270 C 242 296 238 316 236 333" fill="none" '
                'stroke="%s" stroke-width="1.4" opacity="0.5"/>' % p["sulcus"])
    # Cerebrum.
    body.append('<path d="%s" fill="url(#cerebrumFill)"/>' % S.closed_d(S.CEREBRUM))
    groove = "".join('<path d="%s"/>' % S.smooth_d(w) for w in worms)
    body.append('<g clip-path="url(#cerebrumClip)" fill="none" stroke-linecap="round" stroke-linejoin="round">'
                '<g stroke="%s" stroke-width="6.2" opacity="0.55" transform="translate(-1.2 -1.6)">%s</g>'
                '<g stroke="%s" stroke-width="2.8" opacity="0.9">%s</g>'
                '</g>' % (p["gyrus_light"], groove, p["sulcus"], groove))
    fissures = '<path d="%s"/><path d="%s"/>' % (S.path_d(S.SYLVIAN_FISSURE), S.path_d(S.CENTRAL_SULCUS))
    body.append('<g clip-path="url(#cerebrumClip)" fill="none" stroke-linecap="round">'
                '<g stroke="%s" stroke-width="7" opacity="0.4" transform="translate(-1.5 -2)">%s</g>'
                '<g stroke="%s" stroke-width="4.4">%s</g></g>' % (p["gyrus_light"], fissures, p["sulcus"], fissures))
    # Volume: darker rim inside the outline, light sheen on the upper front.
    body.append('<g clip-path="url(#cerebrumClip)"><path d="%s" fill="none" stroke="%s" stroke-width="26" '
                'opacity="0.32" filter="url(#softer)"/>'
                '<ellipse cx="140" cy="80" rx="110" ry="52" fill="#FFFFFF" opacity="0.16" filter="url(#softer)"/>'
                '</g>' % (S.closed_d(S.CEREBRUM), p["brain_line"]))
    # Zone tints, following the same wavy borders that assign the pixels.
    for z in range(6):
        body.append('<g clip-path="url(#brainClip)"><g clip-path="url(#col%d)"><g clip-path="url(#row%d)">'
                    '<rect x="-10" y="-10" width="420" height="360" fill="%s" opacity="%g"/></g></g></g>'
                    % (z % 2, z // 2, p["zone_tints"][z], p["zone_tint_opacity"]))
    # Surgical marker lines along the zone borders.
    marker = ('<path d="%s"/><path d="%s"/><path d="%s"/>'
              % (S.column_border_line(), S.row_border_line(S.upper_row_border_y),
                 S.row_border_line(S.lower_row_border_y)))
    body.append('<g clip-path="url(#brainClip)" fill="none" stroke-linecap="round">'
                '<g stroke="#FFFFFF" stroke-width="4.6" opacity="0.35">%s</g>'
                '<g stroke="%s" stroke-width="2.3" stroke-dasharray="8 6" opacity="0.8">%s</g></g>'
                % (marker, p["marker"], marker))
    # Outer outline last, so the hard-edged alpha falls on a dark line.
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="3.4" stroke-linejoin="round"/>'
                % (S.closed_d(S.CEREBRUM), p["brain_line"]))
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.9"/>'
                % (S.path_d([(246, 254), ((275, 244), (300, 240), (340, 236))]), p["brain_line"]))
    return svg(S.BRAIN_W, S.BRAIN_H, "\n".join(body), "".join(defs))


# ---------------------------------------------------------------- patient

PATIENT_BRAIN_OFFSET = (50.0, 10.0)

SKULL_NOTCH = [
    (330, 240),
    ((360, 226), (386, 212), (394, 190)),
    ((400, 230), (396, 250), (380, 250)),
    ((360, 250), (345, 246), (330, 240)),
]

SKULL_BASE = [
    (150, 300),
    ((190, 316), (206, 334), (240, 334)),
    ((272, 334), (300, 330), (330, 322)),
    ((300, 300), (270, 280), (240, 262)),
    ((210, 270), (180, 290), (150, 300)),
]

FACE = ("M 62 214 C 50 226 44 238 42 250 C 40 262 36 272 30 282 C 22 296 10 310 8 320 "
        "C 6 328 16 334 30 336 C 34 342 30 348 32 354 C 28 360 30 366 36 368 C 30 374 32 382 40 386 "
        "C 38 396 40 406 50 414 C 62 424 90 430 112 430 C 116 452 122 472 126 500 L 126 544 "
        "L 420 544 L 416 480 C 410 440 404 400 410 360 C 412 330 400 300 380 280 L 200 250 Z")

GOWN = ("M 0 544 L 0 528 C 30 504 80 492 126 488 C 160 500 250 506 300 500 C 340 494 380 480 414 470 "
        "C 460 478 506 500 530 516 L 530 544 Z")

EAR = "M 272 360 C 290 352 314 360 316 384 C 318 404 308 420 292 426 C 282 430 274 424 276 414 " \
      "C 280 404 270 396 272 388 Z"


def patient(p):
    dx, dy = PATIENT_BRAIN_OFFSET
    # The skull runs smoothly under the notch between temporal lobe, brainstem and cerebellum.
    sil = brain_silhouette_paths(dx, dy) + [S.closed_d(SKULL_BASE, dx, dy), S.closed_d(SKULL_NOTCH, dx, dy)]
    defs = [
        linear("skinFill", [(0, p["skin"]), (1, p["skin_shade"])], 0, 0, 1, 0.3),
        linear("gownFill", [(0, p["gown"]), (1, p["gown_shade"])], 0, 0, 0, 1),
        blur_filter("shadow", 8), blur_filter("soft", 3),
        '<pattern id="gownDots" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<circle cx="4" cy="4" r="1.6" fill="%s" opacity="0.7"/><circle cx="12" cy="12" r="1.6" fill="%s" '
        'opacity="0.7"/></pattern>' % (p["gown_dot"], p["gown_dot"]),
    ]
    head = "".join('<path d="%s"/>' % d for d in sil)
    body = []
    # Soft contact shadow of the whole figure on the wall.
    body.append('<g filter="url(#shadow)" opacity="0.28" transform="translate(10 8)" fill="#000">'
                '<g stroke="#000" stroke-width="34" stroke-linejoin="round">%s</g><path d="%s"/></g>' % (head, FACE))
    # Scalp and face.
    body.append('<g fill="url(#skinFill)" stroke="url(#skinFill)" stroke-width="33" stroke-linejoin="round">%s</g>'
                % head)
    body.append('<path d="%s" fill="url(#skinFill)"/>' % FACE)
    body.append('<g fill="none" stroke="%s" stroke-width="36" stroke-linejoin="round" opacity="0.9">%s</g>'
                % (p["skin_line"], head))
    body.append('<g fill="url(#skinFill)" stroke="url(#skinFill)" stroke-width="31.5" stroke-linejoin="round">%s</g>'
                % head)
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linejoin="round"/>'
                % (FACE.rsplit(" L 420", 1)[0], p["skin_line"]))
    # Face details: closed eye, brow, nostril, lips, ear, jaw shading.
    body.append('<g fill="none" stroke="%s" stroke-linecap="round" stroke-width="2.4">'
                '<path d="M 50 268 C 60 276 74 276 84 268"/>'
                '<path d="M 56 274 L 52 280 M 64 277 L 62 284 M 74 277 L 74 284"/>'
                '<path d="M 40 248 C 56 242 74 244 90 252" stroke-width="3.2" opacity="0.7"/>'
                '<path d="M 22 326 C 28 330 36 330 40 324" opacity="0.8"/>'
                '<path d="M 32 358 C 40 360 46 360 52 356" opacity="0.8"/>'
                '</g>' % p["skin_line"])
    body.append('<path d="M 140 420 C 200 420 250 404 290 380" fill="none" stroke="%s" stroke-width="14" '
                'opacity="0.12" filter="url(#soft)"/>' % p["skin_line"])
    body.append('<path d="%s" fill="%s" stroke="%s" stroke-width="2.4"/>'
                '<path d="M 284 374 C 296 370 304 380 302 394 C 300 404 292 408 288 402" fill="none" '
                'stroke="%s" stroke-width="2" opacity="0.8"/>' % (EAR, p["skin_shade"], p["skin_line"],
                                                                  p["skin_line"]))
    # Cut edge of the skull around the opening, then the dark cavity under the brain.
    body.append('<g fill="%s" stroke="%s" stroke-width="21" stroke-linejoin="round">%s</g>'
                % (p["bone"], p["bone"], head))
    body.append('<g fill="none" stroke="%s" stroke-width="22" stroke-linejoin="round" opacity="0.35">%s</g>'
                % (p["skin_line"], head))
    body.append('<g fill="%s" stroke="%s" stroke-width="19" stroke-linejoin="round">%s</g>'
                % (p["bone"], p["bone"], head))
    body.append('<g fill="%s" stroke="%s" stroke-width="9" stroke-linejoin="round">%s</g>'
                % (p["cavity"], p["cavity"], head))
    # Hospital gown over the shoulders.
    body.append('<path d="%s" fill="url(#gownFill)" stroke="%s" stroke-width="2.4"/>' % (GOWN, p["skin_line"]))
    body.append('<path d="%s" fill="url(#gownDots)"/>' % GOWN)
    body.append('<path d="M 126 488 C 170 530 260 532 300 500" fill="none" stroke="%s" stroke-width="2.4" '
                'opacity="0.6"/>' % p["skin_line"])
    return svg(530, 544, "\n".join(body), "".join(defs))


# ---------------------------------------------------------------- background

def background(p):
    W, H = 1536, 1153
    defs = [
        linear("wall", [(0, p["wall_top"]), (0.55, p["wall_mid"]), (1, p["wall_low"])]),
        linear("lowWall", [(0, p["wall_low"]), (1, p["wall_floor"])]),
        linear("rail", [(0, p["rail_light"]), (0.45, p["rail"]), (1, p["accent_dark"])]),
        linear("barShadow", [(0, "#000000", 0.16), (1, "#000000", 0)]),
        linear("tray", [(0, p["tray"]), (1, p["tray_dark"])], 0, 0, 1, 1),
        radial("spot", [(0, p["spot"], p["spot_opacity"]), (0.6, p["spot"], p["spot_opacity"] * 0.35),
                        (1, p["spot"], 0)]),
        blur_filter("shadow", 6), blur_filter("glow", 2.2),
        '<pattern id="tiles" width="64" height="64" patternUnits="userSpaceOnUse">'
        '<path d="M 0 0.8 H 64 M 0.8 0 V 64" stroke="%s" stroke-width="1.6" fill="none"/>'
        '<path d="M 0 2.4 H 64 M 2.4 0 V 64" stroke="%s" stroke-width="1.2" fill="none"/></pattern>'
        % (p["tile_dark"], p["tile_light"]),
    ]
    b = []
    b.append('<rect width="%d" height="%d" fill="url(#wall)"/>' % (W, H))
    b.append('<rect width="%d" height="632" fill="url(#tiles)" opacity="%g"/>' % (W, p["tile_opacity"]))
    b.append('<rect y="650" width="%d" height="%d" fill="url(#lowWall)"/>' % (W, H - 650))
    b.append('<path d="M 0 760 H %d M 0 870 H %d" stroke="%s" stroke-width="2" opacity="0.35"/>'
             % (W, W, p["tray_line"]))
    b.append('<rect y="628" width="%d" height="24" fill="url(#rail)"/>' % W)
    b.append('<rect y="652" width="%d" height="10" fill="url(#barShadow)"/>' % W)
    b.append('<ellipse cx="800" cy="540" rx="560" ry="420" fill="url(#spot)"/>')

    # Instrument boards behind the resting tools.
    for (x, y, w, h, label) in ((256, 258, 190, 512, "HAMMER"), (1138, 280, 111, 452, "SCALPEL")):
        b.append('<rect x="%d" y="%d" width="%d" height="%d" rx="16" fill="#000" opacity="0.3" '
                 'filter="url(#shadow)" transform="translate(4 6)"/>' % (x, y, w, h))
        b.append('<rect x="%d" y="%d" width="%d" height="%d" rx="16" fill="url(#tray)" stroke="%s" '
                 'stroke-width="2"/>' % (x, y, w, h, p["tray_line"]))
        b.append('<rect x="%d" y="%d" width="%d" height="%d" rx="11" fill="none" stroke="%s" stroke-width="1.4" '
                 'opacity="0.7"/>' % (x + 7, y + 7, w - 14, h - 14, p["tray_line"]))
        for sx in (x + 16, x + w - 16):
            for sy in (y + 16,):
                b.append('<circle cx="%d" cy="%d" r="3.2" fill="%s"/>' % (sx, sy, p["tray_line"]))
        b.append('<text x="%g" y="%d" font-family="%s" font-size="12.5" font-weight="bold" letter-spacing="3" '
                 'text-anchor="middle" fill="%s">%s</text>' % (x + w / 2, y + h - 12, FONT_SANS, p["ink_soft"], label))

    # Vitals monitor on the left wall.
    mx, my = 40, 118
    b.append('<rect x="%d" y="%d" width="176" height="112" rx="12" fill="#000" opacity="0.3" filter="url(#shadow)" '
             'transform="translate(4 6)"/>' % (mx, my))
    b.append('<rect x="%d" y="%d" width="176" height="112" rx="12" fill="%s" stroke="%s" stroke-width="2"/>'
             % (mx, my, p["tray_line"], p["tray_line"]))
    b.append('<rect x="%d" y="%d" width="160" height="82" rx="6" fill="%s"/>' % (mx + 8, my + 8, p["screen"]))
    trace = "M %d %d " % (mx + 14, my + 52) + " ".join(
        "L %g %g" % (mx + 14 + i * 3.0, my + 52 - (24 if i % 22 == 9 else -10 if i % 22 == 10 else
                                                  4 if i % 22 in (6, 14) else 0)) for i in range(1, 50))
    b.append('<path d="%s" fill="none" stroke="%s" stroke-width="2.4" stroke-linejoin="round" filter="url(#glow)" '
             'opacity="0.9"/>' % (trace, p["screen_trace"]))
    b.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>'
             % (trace, p["screen_trace"]))
    b.append('<text x="%d" y="%d" font-family="%s" font-size="16" font-weight="bold" fill="%s">HR 72</text>'
             % (mx + 108, my + 82, FONT_SANS, p["screen_trace"]))
    b.append('<circle cx="%d" cy="%d" r="4" fill="%s"/>' % (mx + 18, my + 100, p["screen_trace"]))

    b.append(ward_window(p, 604, 116, 362, 178))

    # Wall clock on the right.
    cx, cy = 1300, 196
    b.append('<circle cx="%d" cy="%d" r="56" fill="#000" opacity="0.3" filter="url(#shadow)" '
             'transform="translate(4 6)"/>' % (cx, cy))
    b.append('<circle cx="%d" cy="%d" r="56" fill="%s" stroke="%s" stroke-width="6"/>'
             % (cx, cy, p["plate"], p["ink"]))
    for i in range(12):
        a = i * math.pi / 6
        b.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
                 % (cx + math.sin(a) * 40, cy - math.cos(a) * 40, cx + math.sin(a) * 47, cy - math.cos(a) * 47,
                    p["ink"], 3.4 if i % 3 == 0 else 1.8))
    b.append('<path d="M %d %d L %d %d M %d %d L %d %d" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
             % (cx, cy, cx - 18, cy - 22, cx, cy, cx + 30, cy + 8, p["ink"]))
    b.append('<path d="M %d %d L %d %d" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
             % (cx, cy + 8, cx + 8, cy - 40, p["alert"]))
    b.append('<circle cx="%d" cy="%d" r="4" fill="%s"/>' % (cx, cy, p["ink"]))

    # Top bar with the icon plates and the wordmark.
    b.append('<rect y="88" width="%d" height="16" fill="url(#barShadow)"/>' % W)
    b.append('<rect width="%d" height="88" fill="%s"/>' % (W, p["bar"]))
    b.append('<rect y="86" width="%d" height="2" fill="%s"/><rect y="88" width="%d" height="3" fill="%s"/>'
             % (W, p["bar_line"], W, p["bar_accent"]))
    for (cx, cy, r) in ((43, 44, 35), (141.5, 43.5, 33)):
        b.append('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="2"/>'
                 % (cx, cy, r, p["plate"], p["plate_line"]))
    b.append('<g transform="translate(1186 44)"><rect x="-13" y="-4.5" width="26" height="9" rx="1.5" fill="%s"/>'
             '<rect x="-4.5" y="-13" width="9" height="26" rx="1.5" fill="%s"/></g>' % (p["alert"], p["alert"]))
    b.append('<text x="1214" y="56" font-family="%s" font-size="33" font-weight="bold" letter-spacing="7" '
             'fill="%s">VEXMORA</text>' % (FONT_SANS, p["wordmark"]))
    b.append('<text x="1216" y="76" font-family="%s" font-size="10.5" letter-spacing="3.2" fill="%s">'
             'NEUROLOGY WARD  ·  UNIT 6</text>' % (FONT_SANS, p["ink_soft"]))
    return svg(W, H, "\n".join(b), "".join(defs))


def ward_window(p, x, y, w, h):
    """A window above the bed: daylight with clouds, or a night sky with the moon."""
    g = ['<defs>%s%s</defs>' % (linear("sky", [(0, p["sky_top"]), (1, p["sky_low"])]),
                                '<clipPath id="glass"><rect x="%d" y="%d" width="%d" height="%d" rx="4"/></clipPath>'
                                % (x + 12, y + 12, w - 24, h - 24))]
    g.append('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="#000" opacity="0.25" filter="url(#shadow)" '
             'transform="translate(4 6)"/>' % (x, y, w, h))
    g.append('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="%s" stroke="%s" stroke-width="2"/>'
             % (x, y, w, h, p["window_frame"], p["tray_line"]))
    g.append('<rect x="%d" y="%d" width="%d" height="%d" rx="4" fill="url(#sky)"/>' % (x + 12, y + 12, w - 24, h - 24))
    sky = []
    if p["night_sky"]:
        mx, my = x + w - 86, y + 54
        sky.append('<circle cx="%d" cy="%d" r="40" fill="#E8EEF8" opacity="0.12" filter="url(#shadow)"/>' % (mx, my))
        sky.append('<circle cx="%d" cy="%d" r="17" fill="#E9EEF6"/><circle cx="%d" cy="%d" r="15" fill="%s"/>'
                   % (mx, my, mx + 8, my - 5, p["sky_top"]))
        for i, (sx, sy) in enumerate(((40, 40), (92, 76), (150, 34), (200, 98), (236, 52), (60, 120), (300, 124),
                                      (130, 128), (176, 70), (268, 30))):
            sky.append('<circle cx="%d" cy="%d" r="%g" fill="#DDE6F5" opacity="%g"/>'
                       % (x + sx, y + sy, 1.3 + (i % 3) * 0.5, 0.5 + (i % 2) * 0.3))
    else:
        for (cx, cy, s) in ((x + 90, y + 70, 1.0), (x + 250, y + 112, 0.8)):
            sky.append('<g fill="#FFFFFF" opacity="0.9" filter="url(#glow)"><ellipse cx="%g" cy="%g" rx="%g" ry="%g"/>'
                       '<ellipse cx="%g" cy="%g" rx="%g" ry="%g"/><ellipse cx="%g" cy="%g" rx="%g" ry="%g"/></g>'
                       % (cx, cy, 40 * s, 14 * s, cx - 20 * s, cy - 8 * s, 22 * s, 14 * s, cx + 14 * s, cy - 12 * s,
                          20 * s, 15 * s))
    sky.append('<path d="M %d %d L %d %d L %d %d L %d %d Z" fill="#FFFFFF" opacity="0.08"/>'
               % (x + 12, y + h - 12, x + 120, y + 12, x + 170, y + 12, x + 62, y + h - 12))
    g.append('<g clip-path="url(#glass)">%s</g>' % "".join(sky))
    g.append('<path d="M %g %d V %d M %d %g H %d" stroke="%s" stroke-width="8"/>'
             % (x + w / 2, y + 12, y + h - 12, x + 12, y + h / 2, x + w - 12, p["window_frame"]))
    g.append('<rect x="%d" y="%d" width="%d" height="%d" rx="4" fill="none" stroke="%s" stroke-width="1.6"/>'
             % (x + 12, y + 12, w - 24, h - 24, p["tray_line"]))
    g.append('<rect x="%d" y="%d" width="%d" height="12" rx="4" fill="%s" stroke="%s" stroke-width="1.6"/>'
             % (x - 10, y + h - 6, w + 20, p["window_frame"], p["tray_line"]))
    return "".join(g)


# ---------------------------------------------------------------- patient file

def patient_file_bg(p):
    W, H = 330, 764
    defs = [linear("board", [(0, p["board"]), (1, p["board_dark"])], 0, 0, 1, 1),
            linear("clip", [(0, p["steel_light"]), (0.5, p["clip"]), (1, p["clip_dark"])]),
            blur_filter("shadow", 4)]
    b = []
    b.append('<rect x="2" y="2" width="326" height="760" rx="18" fill="url(#board)" stroke="%s" stroke-width="2"/>'
             % p["board_dark"])
    b.append('<rect x="18" y="24" width="298" height="728" fill="#000" opacity="0.3" filter="url(#shadow)" '
             'transform="translate(2 3)"/>')
    b.append('<rect x="16" y="22" width="298" height="728" rx="3" fill="%s"/>' % p["paper"])
    b.append('<rect x="16" y="22" width="298" height="3" fill="%s" opacity="0.6"/>' % p["paper_line"])
    # Header rule under the title and one ruled line per zone entry.
    b.append('<path d="M 30 80 H 300 M 30 84 H 300" stroke="%s" stroke-width="1.6"/>' % p["accent"])
    for z in range(6):
        y = 172 + 72 * z
        b.append('<path d="M 30 %d H 300" stroke="%s" stroke-width="1.2"/>' % (y, p["paper_line"]))
    b.append('<path d="M 36 92 V 740" stroke="%s" stroke-width="1.4" opacity="0.8"/>' % p["paper_margin"])
    # Form footer: calm lines with small labels.
    for i, label in enumerate(("ATTENDING", "WARD", "SIGNATURE")):
        y = 600 + 44 * i
        b.append('<text x="46" y="%d" font-family="%s" font-size="9.5" letter-spacing="1.6" fill="%s">%s</text>'
                 % (y - 6, FONT_SANS, p["ink_soft"], label))
        b.append('<path d="M 46 %d H 296" stroke="%s" stroke-width="1.2"/>' % (y + 14, p["paper_line"]))
    b.append('<text x="150" y="646" font-family="%s" font-size="15" font-style="italic" fill="%s" opacity="0.8">'
             'Neurology 6</text>' % (FONT_SERIF, p["ink_soft"]))
    b.append('<g transform="translate(238 712) rotate(-12)" opacity="0.5"><rect x="-52" y="-16" width="104" '
             'height="32" rx="4" fill="none" stroke="%s" stroke-width="2.4"/><text x="0" y="6" font-family="%s" '
             'font-size="13" font-weight="bold" letter-spacing="2" text-anchor="middle" fill="%s">'
             'ADMITTED</text></g>' % (p["alert"], FONT_SANS, p["alert"]))
    # Board clip at the top.
    b.append('<rect x="112" y="4" width="106" height="24" rx="6" fill="#000" opacity="0.35" filter="url(#shadow)" '
             'transform="translate(1 3)"/>')
    b.append('<path d="M 112 26 L 118 6 Q 120 2 126 2 L 204 2 Q 210 2 212 6 L 218 26 Z" fill="url(#clip)" '
             'stroke="%s" stroke-width="1.6"/>' % p["clip_dark"])
    b.append('<rect x="146" y="7" width="38" height="8" rx="4" fill="%s" opacity="0.8"/>' % p["clip_dark"])
    return svg(W, H, "\n".join(b), "".join(defs))


def open_patient_file(p):
    W, H = 149, 764
    defs = [linear("board", [(0, p["board"]), (1, p["board_dark"])], 0, 0, 1, 1),
            linear("tab", [(0, p["tab"]), (1, p["alert_dark"] if p["tab"] == p["alert"] else p["accent_dark"])],
                   0, 0, 1, 0),
            blur_filter("shadow", 5)]
    b = []
    b.append('<path d="M 64 14 H 160 V 754 H 64 Q 52 754 52 742 V 26 Q 52 14 64 14 Z" fill="#000" opacity="0.35" '
             'filter="url(#shadow)" transform="translate(-3 3)"/>')
    b.append('<path d="M 30 250 Q 16 250 16 264 V 500 Q 16 514 30 514 H 60 V 250 Z" fill="#000" opacity="0.3" '
             'filter="url(#shadow)" transform="translate(-2 3)"/>')
    b.append('<path d="M 30 250 Q 16 250 16 264 V 500 Q 16 514 30 514 H 62 V 250 Z" fill="url(#tab)"/>')
    b.append('<path d="M 64 14 H 160 V 754 H 64 Q 52 754 52 742 V 26 Q 52 14 64 14 Z" fill="url(#board)" '
             'stroke="%s" stroke-width="2"/>' % p["board_dark"])
    b.append('<rect x="66" y="30" width="90" height="712" rx="2" fill="%s"/>' % p["paper"])
    for y in range(110, 700, 36):
        b.append('<path d="M 78 %d H 160" stroke="%s" stroke-width="1.2"/>' % (y, p["paper_line"]))
    b.append('<path d="M 86 60 V 730" stroke="%s" stroke-width="1.2" opacity="0.8"/>' % p["paper_margin"])
    b.append('<path d="M 58 300 V 470" stroke="%s" stroke-width="2" opacity="0.5"/>' % p["board_dark"])
    b.append('<g transform="translate(37 382) rotate(-90)"><text x="0" y="6" font-family="%s" font-size="17" '
             'font-weight="bold" letter-spacing="3" text-anchor="middle" fill="%s">PATIENT FILE</text></g>'
             % (FONT_SANS, p["tab_text"]))
    b.append('<g transform="translate(37 272)"><rect x="-7" y="-2.5" width="14" height="5" fill="%s"/>'
             '<rect x="-2.5" y="-7" width="5" height="14" fill="%s"/></g>' % (p["tab_text"], p["tab_text"]))
    b.append('<g transform="translate(37 492)"><rect x="-7" y="-2.5" width="14" height="5" fill="%s"/>'
             '<rect x="-2.5" y="-7" width="5" height="14" fill="%s"/></g>' % (p["tab_text"], p["tab_text"]))
    return svg(W, H, "\n".join(b), "".join(defs))


# ---------------------------------------------------------------- tools

def mallet(p):
    """A surgical mallet in its own frame: striking face centred at the origin, head along
    +x, handle down +y from the head's middle."""
    L, R = 124.0, 35.0
    g = []
    defs = [linear("head", [(0, p["steel_light"]), (0.35, p["steel"]), (0.75, p["steel_dark"]),
                                      (1, p["steel"])]),
            linear("face", [(0, p["steel"]), (1, p["steel_dark"])], 0, 0, 1, 0),
            linear("handle", [(0, p["steel_dark"]), (0.3, p["steel_light"]), (0.7, p["steel"]),
                                        (1, p["steel_dark"])], 0, 0, 1, 0),
            linear("grip", [(0, p["grip"]), (0.35, p["grip_light"]), (1, p["grip"])], 0, 0, 1, 0)]
    hx = L / 2
    g.append('<path d="M %g 30 H %g V 402 Q %g 416 %g 416 H %g Q %g 416 %g 402 Z" fill="url(#handle)" '
             'stroke="%s" stroke-width="1.6"/>' % (hx - 11, hx + 11, hx + 11, hx + 4, hx - 4, hx - 11, hx - 11,
                                                   p["steel_dark"]))
    g.append('<rect x="%g" y="200" width="34" height="200" rx="12" fill="url(#grip)" stroke="%s" '
             'stroke-width="1.6"/>' % (hx - 17, p["grip"]))
    for y in range(214, 392, 12):
        g.append('<path d="M %g %d H %g" stroke="%s" stroke-width="2.2" opacity="0.7" stroke-linecap="round"/>'
                 % (hx - 13, y, hx + 13, p["grip"]))
    g.append('<rect x="%g" y="30" width="34" height="16" rx="4" fill="url(#handle)" stroke="%s" '
             'stroke-width="1.6"/>' % (hx - 17, p["steel_dark"]))
    g.append('<rect x="4" y="%g" width="%g" height="%g" rx="8" fill="url(#head)" stroke="%s" stroke-width="1.8"/>'
             % (-R, L - 8, 2 * R, p["steel_dark"]))
    g.append('<path d="M 18 %g V %g M %g %g V %g" stroke="%s" stroke-width="2" opacity="0.6"/>'
             % (-R + 3, R - 3, L - 18, -R + 3, R - 3, p["steel_dark"]))
    g.append('<ellipse cx="6" cy="0" rx="6" ry="%g" fill="url(#face)" stroke="%s" stroke-width="1.8"/>'
             % (R, p["steel_dark"]))
    g.append('<ellipse cx="%g" cy="0" rx="6" ry="%g" fill="url(#face)" stroke="%s" stroke-width="1.8"/>'
             % (L - 6, R, p["steel_dark"]))
    g.append('<rect x="24" y="%g" width="%g" height="7" rx="3.5" fill="#FFFFFF" opacity="0.55"/>'
             % (-R + 8, L - 52))
    return "".join(defs), "".join(g)


def placed_tool(draw_tool, p, box, transform, underlay=""):
    defs, tool = draw_tool(p)
    return svg(box[0], box[1], underlay + '<g transform="%s">%s</g>' % (transform, tool), defs)


def hammer(p):
    return placed_tool(mallet, p, (146, 464), "translate(11 46)")


def hammer_active(p):
    # Strike point 22 right and 50 below the box's top-left corner.
    swoosh = ('<g fill="none" stroke="%s" stroke-linecap="round" opacity="0.35">'
              '<path d="M 176 6 C 220 18 250 44 268 80" stroke-width="5"/>'
              '<path d="M 186 40 C 214 54 232 74 244 100" stroke-width="3.5"/></g>' % p["ink_soft"])
    return placed_tool(mallet, p, (347, 475), "translate(22 50) rotate(-6)", swoosh)


def scalpel_shape(p):
    """A scalpel in its own frame: blade tip at the origin, body along +x, 520 units long."""
    defs = [linear("blade", [(0, p["blade_light"]), (0.5, p["blade"]), (1, p["blade_dark"])]),
            linear("handle", [(0, p["steel_light"]), (0.45, p["steel"]), (1, p["steel_dark"])])]
    g = []
    g.append('<path d="M 150 -11 L 176 -12 L 510 -14 Q 520 -14 520 -4 L 520 4 Q 520 14 510 14 L 176 12 L 150 11 Z" '
             'fill="url(#handle)" stroke="%s" stroke-width="1.6" stroke-linejoin="round"/>'
             % p["steel_dark"])
    for x in range(330, 500, 9):
        g.append('<path d="M %d -12 L %d 12" stroke="%s" stroke-width="1.5" opacity="0.55"/>'
                 % (x, x + 7, p["steel_dark"]))
    g.append('<path d="M 176 -6 H 300" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
    g.append('<path d="M 0 0 L 150 -11 L 162 -11 L 162 11 L 150 11 C 118 20 60 22 24 10 Q 8 5 0 0 Z" '
             'fill="url(#blade)" stroke="%s" stroke-width="1.4" stroke-linejoin="round"/>'
             % (p["blade_dark"]))
    g.append('<path d="M 2 0.8 Q 10 5 26 9 C 60 19 116 17 148 9" fill="none" stroke="#FFFFFF" stroke-width="2" '
             'opacity="0.85"/>')
    g.append('<rect x="120" y="-4" width="30" height="7" rx="3.5" fill="%s" opacity="0.7"/>' % p["blade_dark"])
    return "".join(defs), "".join(g)


def scalpel(p):
    return placed_tool(scalpel_shape, p, (77, 405), "translate(38.5 8) rotate(90) scale(0.745)")


def scalpel_active(p):
    # Blade tip in the bottom-left corner, the body along the box's diagonal.
    angle = math.degrees(math.atan2(-387.0, 400.0))
    return placed_tool(scalpel_shape, p, (400, 387), "translate(0 387) rotate(%.3f)" % angle)


# ---------------------------------------------------------------- icons and buttons

def settings_icon(p):
    cx, cy, teeth = 43.0, 44.0, 8
    points = []
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4) - math.pi / 2
        r = 24.0 if (i % 4) in (0, 1) else 17.5
        points.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    gear = "M " + " L ".join("%.2f %.2f" % q for q in points) + " Z"
    body = ('<path d="%s M %g %g m -8 0 a 8 8 0 1 0 16 0 a 8 8 0 1 0 -16 0 Z" fill="%s" fill-rule="evenodd" '
            'stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (gear, cx, cy, p["ink"], p["ink"]))
    return svg(86, 88, body)


def help_glyph(fill, ring, width_ring=5):
    return ('<circle cx="36.5" cy="43.5" r="25" fill="%s" stroke="%s" stroke-width="%g"/>'
            '<text x="36.5" y="56" font-family="%s" font-size="36" font-weight="bold" text-anchor="middle" '
            'fill="%s">?</text>' % (fill, ring, width_ring, FONT_SANS, ring if fill == "none" else "#FFFFFF"))


def help_icon(p):
    return svg(73, 87, help_glyph("none", p["ink"]))


def no_help_icon(p):
    return svg(73, 87, help_glyph(p["accent"], p["accent_dark"], 3))


def save_preset(p):
    defs = linear("btn", [(0, p["accent_light"]), (0.5, p["accent"]), (1, p["accent_dark"])]) + \
        blur_filter("shadow", 2.5)
    b = ['<rect x="5" y="9" width="144" height="52" rx="12" fill="#000" opacity="0.3" filter="url(#shadow)" '
         'transform="translate(1 2)"/>',
         '<rect x="5" y="8" width="144" height="52" rx="12" fill="url(#btn)" stroke="%s" stroke-width="2"/>'
         % p["accent_dark"],
         '<rect x="10" y="11" width="134" height="18" rx="8" fill="#FFFFFF" opacity="0.16"/>',
         # clipboard glyph with a plus
         '<rect x="22" y="19" width="24" height="31" rx="3" fill="none" stroke="#FFFFFF" stroke-width="2.6"/>',
         '<rect x="28" y="15" width="12" height="7" rx="2" fill="#FFFFFF"/>',
         '<path d="M 34 28 V 42 M 27 35 H 41" stroke="#FFFFFF" stroke-width="2.8" stroke-linecap="round"/>',
         '<text x="98" y="42" font-family="%s" font-size="19" font-weight="bold" letter-spacing="2.5" '
         'text-anchor="middle" fill="#FFFFFF">SAVE</text>' % FONT_SANS]
    return svg(154, 68, "".join(b), defs)


def tickbox(p):
    return svg(32, 32, '<rect x="3.5" y="3.5" width="25" height="25" rx="5" fill="#FFFFFF" stroke="%s" '
                       'stroke-width="2.6"/>' % p["ink"])


def tickbox_on(p):
    return svg(32, 32, '<rect x="3.5" y="3.5" width="25" height="25" rx="5" fill="%s" stroke="%s" '
                       'stroke-width="2.6"/><path d="M 9 16.5 L 14 21.5 L 23.5 10.5" fill="none" stroke="#FFFFFF" '
                       'stroke-width="3.6" stroke-linecap="round" stroke-linejoin="round"/>'
               % (p["accent"], p["accent_dark"]))


def cross(p):
    return svg(32, 32, '<circle cx="16" cy="16" r="13.5" fill="%s" stroke="%s" stroke-width="1.6"/>'
                       '<path d="M 11 11 L 21 21 M 21 11 L 11 21" stroke="#FFFFFF" stroke-width="3.2" '
                       'stroke-linecap="round"/>' % (p["alert"], p["alert_dark"]))


# ---------------------------------------------------------------- application icon

def app_icon(p):
    """The standalone's icon for the desktop menu: the brain on a ward tile, with one hammer hole."""
    size = 256.0
    brain_w = 212.0
    brain_h = brain_w * S.BRAIN_H / S.BRAIN_W
    bx, by = (size - brain_w) / 2, (size - brain_h) / 2 + 6
    scale = brain_w / S.BRAIN_W
    hole_x, hole_y, hole_r = bx + 128 * scale, by + 96 * scale, 19.0
    defs = (linear("iconTile", [(0, p["accent_light"]), (1, p["accent_dark"])], 0, 0, 0.4, 1) +
            radial("iconHole", [(0, "#000000"), (0.7, p["cavity"]), (1, p["blood"].replace("0xFF", "#"))]) +
            blur_filter("iconShadow", 5) + blur_filter("iconBleed", 2.2))
    brain_svg = brain(p).replace("<svg ", '<svg x="%g" y="%g" width="%g" height="%g" ' % (bx, by, brain_w, brain_h), 1)
    body = [
        '<rect x="8" y="8" width="240" height="240" rx="44" fill="url(#iconTile)"/>',
        '<rect x="8" y="8" width="240" height="120" rx="44" fill="#FFFFFF" opacity="0.12"/>',
        '<ellipse cx="128" cy="%g" rx="%g" ry="16" fill="#000000" opacity="0.3" filter="url(#iconShadow)"/>'
        % (by + brain_h - 6, brain_w * 0.42),
        brain_svg,
        '<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="0.85" filter="url(#iconBleed)"/>'
        % (hole_x, hole_y, hole_r + 5, p["blood"].replace("0xFF", "#")),
        '<circle cx="%g" cy="%g" r="%g" fill="url(#iconHole)" stroke="%s" stroke-width="2.5"/>'
        % (hole_x, hole_y, hole_r, p["brain_line"]),
        # Cracks running out of the hole.
        '<path d="M %g %g l 6 -5 l 2 -8 l 6 -4 M %g %g l 8 1 l 5 6 l 8 0 M %g %g l -3 8 l 4 6" '
        'stroke="%s" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round" fill="none"/>'
        % (hole_x + 12, hole_y - 14, hole_x + 18, hole_y + 3, hole_x - 6, hole_y + 18, p["brain_line"]),
    ]
    return svg(size, size, "\n".join(body), defs)
