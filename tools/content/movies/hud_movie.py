"""The in-flight HUD "VYREhud.swf" as a swf_writer description (called by
make_movies.py): the two control schemes "HUD_ACCEL" (tilt) and "HUD_MIX_1"
(on-screen joystick) with their health, aim, alerts, weapon buttons, speed knob
and flare button placed in the game's touch rectangles; the radio dialogue
"HUD_DIALOG", the pop-up, the target display and the target info, and the
cinematic, calibration and tutorial screens. Every instance name, frame label
and fscommand here is one the game looks for; positions are screen pixels
(every state clip sits at the origin). The buttons carry pictograms rather than
words, so that the HUD reads the same in every language."""
from ..menus.kit import ACCENT, DARK, H, PANEL_DARK, W, WHITE, handler, label_top, lines_height, place_of, text_movie

GREEN = '#7cf07c'
RED = '#ff5040'
HUD_LINE = '#9fe8a0'
GLASS = '#0b1520a0'
# The dark rim under the aim's lines.
MARK_RIM = '#0b1520d0'
# The top row: health and the objective under it at the left, the radio
# dialogue (portrait and box) from DIALOG_X up to the camera button at x 600.
OBJECTIVE_W = 170
DIALOG_X = 10 + OBJECTIVE_W + 10
DIALOG_BOX_W = 590 - DIALOG_X - 70


def fs_button(m, w, h, command, argument='', fill=GLASS, line=HUD_LINE):
    """The look of a "btn" clip whose release sends the command: the menu layer
    calls the clip's onRelease, which the root's first frame sets (see COMMANDS)."""
    return m.rect(w, h, fill, line=line)


# The fscommand of each "btn" clip, by its dotted path from the root.
COMMANDS = [('HUD_ACCEL.btnPause', 'enterIGM'), ('HUD_MIX_1.btnPause', 'enterIGM'),
            ('HUD_ACCEL.btnCamera', 'OffModeCam'), ('HUD_MIX_1.btnCamera', 'OffModeCam'),
            ('HUD_ACCEL.btnTarget', 'ChangeTarget'), ('HUD_MIX_1.btnTarget', 'ChangeTarget'),
            ('HUD_ACCEL.btn_flares', 'UseFlares'), ('HUD_MIX_1.btn_flares', 'UseFlares'),
            ('HUD_DIALOG.btnDialog', 'DialogClick'), ('HUD_CINEMATIC.btnSkip', 'SkipCinematic'),
            ('HUD_CALIBRATE.btnCalibrate', 'Start')]


# The messages' lines under the radio box, each its own place so that any of
# them shown together read apart (they were stacked over the screen's middle,
# on the aim and the target's box): the clock, then the warnings (missile,
# altitude, zone), then the events (hits, kills, evaded missiles). Each sits on
# a dark plate, readable over the sky, the sand or a target's mark; the game
# places a line that appears off a mark's icon it would hide, and holds it
# there while it is shown.
MESSAGE_X = 240
MESSAGE_W = 320
TIMER_Y = 84
WARNING_Y = TIMER_Y + 28 + 4
EVENT_Y = WARNING_Y + 31 + 4
MESSAGE_PLATE = '#0b1520b0'
LABEL_PLATE = '#0b1520c0'
# The pop-up (checkpoint, new objective) under the aim, which it covered at
# the screen's middle; the game moves it, and the lines, off what the marks
# show (SWFHudMenu::SetKeepOut). Wide enough for the longest of its texts in
# the six languages at 20 px ("PUNTO DE CONTROL ALCANZADO", 332 px) with a
# margin inside its frame.
POPUP_W = 380
POPUP_H = 34
POPUP_X = (W - POPUP_W) // 2
POPUP_Y = 268


def stepped(m, frames, shape_for_step, steps=10, under=None):
    """A stopped clip of `frames` frames whose picture changes in `steps` steps:
    frame n shows shape_for_step(n * steps // (frames - 1))."""
    shapes = [shape_for_step(s) for s in range(steps + 1)]
    first = [{'depth': 2, 'char': shapes[0]}]
    if under:
        first.insert(0, {'depth': 1, 'char': under})
    body = [{'place': first, 'actions': ['stop']}]
    for n in range(1, frames):
        body.append({'remove': [2], 'place': [{'depth': 2, 'char': shapes[n * steps // (frames - 1)]}],
                     'actions': ['stop']})
    return m.add({'type': 'sprite', 'frames': body})


def cooldown(m, w, h):
    """100 frames: a dark mask over the button that shrinks to nothing at frame 99 (ready)."""
    return stepped(m, 100, lambda s: m.rect(w, max(1, h * (10 - s) // 10), '#000000a0') if s < 10 else
                   m.rect(1, 1, '#00000000'))


def missile(x, y, k, length=1.0):
    """A missile nose up, k pixels to a unit, its nose at (x, y)."""
    n = 10 * length
    pts = [(0, 0), (1.5, 3), (1.5, n), (3.5, n + 3), (1.5, n + 2), (-1.5, n + 2), (-3.5, n + 3), (-1.5, n), (-1.5, 3)]
    return {'polygon': [[x + k * px, y + k * py] for px, py in pts]}


def weapon_icon(m, w, h):
    """Frames 0 to 4: the pictograms of weapon types 1 to 5, h pixels high:
    a missile, three small ones (several air targets), a missile over the
    ground, a long missile, a bomb."""
    k = h / 14.0
    c = w / 2
    shapes = [
        [missile(c, 0, k)],
        [missile(c - 5 * k, k * 3, k * 0.8), missile(c, 0, k * 0.8), missile(c + 5 * k, k * 3, k * 0.8)],
        [missile(c, 0, k * 0.8), {'rect': [c - 7 * k, 12.5 * k, 14 * k, 1.5 * k]}],
        [missile(c, 0, k * 0.75, 1.45)],
        [{'circle': [c, 6 * k, 4 * k]}, {'polygon': [[c - 3 * k, 13 * k], [c + 3 * k, 13 * k], [c, 10 * k]]}],
    ]
    frames = []
    for n, paths in enumerate(shapes):
        frames.append({'place': [{'depth': 1, 'char': shape(m, paths, ACCENT)}],
                       'remove': [1] if n else [], 'actions': ['stop']})
    return m.add({'type': 'sprite', 'frames': frames})


def weapon_button(m, w, h, big):
    counter_top = h - (24 if big else 18)
    parts = [(m.rect(w, h, GLASS, line=HUD_LINE), None, 0, 0), (weapon_icon(m, w, counter_top - 6), 'mcWIcon', 0, 3),
             (m.text_clip(w, lines_height(16 if big else 12), 16 if big else 12, '', 'center', True, True, WHITE),
              'counter', 0, h - (24 if big else 18)),
             (cooldown(m, w, h), 'mcCooldown', 0, 0)]
    return m.sprite(parts)


def two_frames(m, first, second):
    """A stopped clip: frame 0 shows `first`, frame 1 `second`."""
    return m.add({'type': 'sprite', 'frames': [{'place': [{'depth': 1, 'char': first}], 'actions': ['stop']},
                                               {'remove': [1], 'place': [{'depth': 1, 'char': second}],
                                                'actions': ['stop']}]})


def labelled(m, w, h, caption, size, command=None, fill=GLASS, lines=1):
    """A box with a centred field "text" of room for the given lines, whose
    text sits in the box's middle when it takes that many lines."""
    parts = [(fs_button(m, w, h, command, fill=fill) if command else m.rect(w, h, fill, line=HUD_LINE), None, 0, 0),
             (m.text_field(w, lines_height(size, lines), size, caption, 'center', WHITE), 'text', 0,
              label_top(h, size, lines))]
    return m.sprite(parts)


def icon_button(m, w, h, icon, command=None, fill=GLASS):
    """A box with a pictogram centred in it (shapes, not words: the HUD reads
    the same in every language)."""
    box = fs_button(m, w, h, command, fill=fill) if command else m.rect(w, h, fill, line=HUD_LINE)
    return m.sprite([(box, None, 0, 0), (icon, None, w // 2, h // 2)])


def shape(m, paths, colour=HUD_LINE):
    """Filled polygons and circles around (0, 0)."""
    return m.add({'type': 'shape', 'fills': [colour], 'paths': [dict(p, fill=1) for p in paths]})


def outline(m, paths, colour=HUD_LINE, width=2):
    return m.add({'type': 'shape', 'fills': [], 'lines': [{'width': width, 'color': colour}],
                  'paths': [dict(p, line=1) for p in paths]})


def pause_icon(m):
    return shape(m, [{'rect': [-8, -10, 6, 20]}, {'rect': [2, -10, 6, 20]}])


def camera_icon(m):
    return m.sprite([(shape(m, [{'rect': [-14, -8, 28, 18]}, {'rect': [-6, -12, 12, 5]}]), None, 0, 0),
                     (m.circle(6, GLASS, HUD_LINE), None, -6, -5)])


def target_icon(m):
    """A reticle and an arrow to the next target."""
    return m.sprite([(outline(m, [{'circle': [-8, 0, 10]}, {'d': 'M-8 -15 L-8 -6 M-8 6 L-8 15 M-23 0 L-14 0 M-2 0 L2 0'}]),
                      None, 0, 0),
                     (shape(m, [{'polygon': [[8, -8], [20, 0], [8, 8]]}]), None, 0, 0)])


def gun_icon(m):
    """Three rounds."""
    rounds = []
    for x in (-16, -3, 10):
        rounds += [{'rect': [x, -6, 8, 20]}, {'polygon': [[x, -6], [x + 4, -16], [x + 8, -6]]}]
    return shape(m, rounds, WHITE)


def flares_icon(m):
    """Three falling sparks."""
    sparks = []
    for x, y in ((-20, -2), (0, -8), (20, -2)):
        sparks.append({'polygon': [[x, y - 7], [x + 4, y], [x, y + 7], [x - 4, y]]})
    return shape(m, sparks, ACCENT)


def check_icon(m):
    return shape(m, [{'polygon': [[-14, 0], [-9, -5], [-3, 2], [10, -11], [15, -6], [-3, 12]]}], WHITE)


def skip_icon(m):
    return shape(m, [{'polygon': [[-16, -9], [-4, 0], [-16, 9]]}, {'polygon': [[-4, -9], [8, 0], [-4, 9]]},
                     {'rect': [9, -9, 4, 18]}], WHITE)


def camera_button(m):
    """The camera button; "pressed" lights it for a few frames (a press, or the
    tutorial's hint) and it goes back to rest."""
    base = icon_button(m, 90, 36, camera_icon(m), 'OffModeCam')
    lit = m.rect(90, 36, '#f0a02080', line=ACCENT)
    frames = [{'place': [{'depth': 1, 'char': base}], 'actions': ['stop']},
              {'label': 'pressed', 'place': [{'depth': 2, 'char': lit}]}]
    frames += [{} for _ in range(4)]
    frames.append({'remove': [2], 'actions': ['gotoFrame 0', 'stop']})
    return m.add({'type': 'sprite', 'frames': frames})


def arrow(m, w, h, left):
    tip, back = (12, w - 12) if left else (w - 12, 12)
    shape = m.add({'type': 'shape', 'fills': [HUD_LINE],
                   'paths': [{'fill': 1, 'polygon': [[tip, h // 2], [back, 12], [back, h - 12]]}]})
    return m.sprite([(m.rect(w, h, GLASS, line=HUD_LINE), None, 0, 0), (shape, None, 0, 0)])


def aim(m):
    """The aim mark drawn around (373, 240) of its clip: the game places the clip
    at (aim x - 373, aim y - 240). Its thin pale lines lie on a wider dark rim,
    which keeps them apart from cream sand, snow and a bright sky."""
    paths = [{'line': 1, 'd': 'M353 240 L365 240 M381 240 L393 240 M373 220 L373 232 M373 248 L373 260'},
             {'line': 1, 'circle': [373, 240, 14]}]
    rim = m.add({'type': 'shape', 'fills': [], 'lines': [{'width': 5, 'color': MARK_RIM}], 'paths': paths})
    ring = m.add({'type': 'shape', 'fills': [], 'lines': [{'width': 2, 'color': HUD_LINE}], 'paths': paths})
    return m.sprite([(rim, None, 0, 0), (ring, None, 0, 0)])


def speed(m):
    base_off = m.rect(70, 130, GLASS, line=HUD_LINE)
    base_on = m.rect(70, 130, '#2a5a3aa0', line=HUD_LINE)
    base = m.sprite([(two_frames(m, base_off, base_on), None, 0, 0),
                     (shape(m, [{'polygon': [[-10, 6], [0, -4], [10, 6]]}], ACCENT), None, 35, 12),
                     (shape(m, [{'polygon': [[-10, -6], [0, 4], [10, -6]]}], ACCENT), None, 35, 118)])
    knob_off = m.rect(60, 24, PANEL_DARK, line=HUD_LINE)
    knob_on = m.rect(60, 24, ACCENT, line=WHITE)
    # The knob's origin is the game's knob point (x 615); its picture sits
    # centred on the base (x 700, 70 wide).
    knob = m.add({'type': 'sprite', 'frames': [
        {'place': [{'depth': 1, 'char': knob_off, 'matrix': {'x': 90, 'y': -12}}], 'actions': ['stop']},
        {'remove': [1], 'place': [{'depth': 1, 'char': knob_on, 'matrix': {'x': 90, 'y': -12}}], 'actions': ['stop']}]})
    return base, knob


def weapon_drag(m):
    name = m.text_clip(195, lines_height(16), 16, '', 'center', True, True, ACCENT)
    # "scroll_left" and "scroll_right" slide the name a little and stop back at frame 0.
    frames = [{'place': [{'depth': 1, 'char': name, 'name': 'txtWeaponName', 'matrix': {'x': 0, 'y': 0}}],
               'actions': ['stop']}]
    for label, dx in (('scroll_left', -8), ('scroll_right', 8)):
        for k in range(4):
            f = {'place': [{'depth': 1, 'move': True, 'matrix': {'x': dx * (k + 1) // 2, 'y': 0}}]}
            if k == 0:
                f['label'] = label
            if k == 3:
                f['place'] = [{'depth': 1, 'move': True, 'matrix': {'x': 0, 'y': 0}}]
                f['actions'] = ['gotoFrame 0', 'stop']
            frames.append(f)
    return m.add({'type': 'sprite', 'frames': frames})


def scheme(m, joystick):
    """One control scheme's clip; rectangles of the touch controls in comments."""
    places = [
        (m.sprite([(m.rect(150, 36, GLASS, line=HUD_LINE), None, 0, 0), (shape(m, [{'polygon': [[-3, -9], [3, -9], [3, -3], [9, -3], [9, 3], [3, 3], [3, 9], [-3, 9], [-3, 3],
                                               [-9, 3], [-9, -3], [-3, -3]]}], ACCENT), None, 20, 18),
                   (m.text_field(100, lines_height(20), 20, '', 'right', GREEN), 'energyText', 40,
                    label_top(36, 20))]), 'btnStatus', 10, 10),
        # The objective under the health, clear of the radio box at its right:
        # one line sits in the middle, a second still fits below it.
        (m.sprite([(m.rect(OBJECTIVE_W, 54, GLASS, line=HUD_LINE), None, 0, 0),
                   (m.text_field(OBJECTIVE_W, lines_height(13, 2), 13, '', 'center', WHITE), 'text', 0,
                    label_top(54, 13))]),
         'btnInfo', 10, 52),
        (aim(m), 'aim', 54, 0),
        (m.text_clip(MESSAGE_W, lines_height(18), 18, '', 'center', True, True, WHITE, plate=MESSAGE_PLATE),
         'time_left_message', MESSAGE_X, TIMER_Y),
        (m.text_clip(MESSAGE_W, lines_height(20), 20, '', 'center', True, True, RED, plate=MESSAGE_PLATE),
         'lock_alert_message', MESSAGE_X, WARNING_Y),
        (m.text_clip(MESSAGE_W, lines_height(20), 20, '', 'center', True, True, GREEN, plate=MESSAGE_PLATE),
         'target_hit_message', MESSAGE_X,
         EVENT_Y),
        (icon_button(m, 90, 36, pause_icon(m), 'enterIGM'), 'btnPause', 700, 8),
        (camera_button(m), 'btnCamera', 600, 8),
        (icon_button(m, 80, 44, target_icon(m), 'ChangeTarget'), 'btnTarget', 10, 232),
    ]
    base, knob = speed(m)
    places += [(base, 'btnSpeedBase', 700, 155), (knob, 'btnSpeed', 615, 220)]  # rect 2: 680,50 120x240
    # The tutorial's highlights of the speed bar's two ends (hidden by the game).
    places += [(m.rect(70, 28, '#f0a02060', line=ACCENT), 'speedHighlightUp', 700, 155),
               (m.rect(70, 28, '#f0a02060', line=ACCENT), 'speedHighlightDown', 700, 257)]
    flares = m.sprite([(fs_button(m, 85, 72, 'UseFlares'), None, 0, 0), (flares_icon(m), None, 42, 18),
                       (m.text_clip(85, lines_height(20), 20, '', 'center', True, True, WHITE), 'counter', 0, 34)])
    places += [(flares, 'btn_flares', 595, 310),                                  # rect 7: 595,310 85x72
               (icon_button(m, 95, 70, gun_icon(m)), 'btnGun', 690, 310),              # rect 6: 690,310 95x70
               (weapon_button(m, 85, 72, True), 'btn_fire1', 645, 378),          # hold box 645,375-730,460
               (weapon_button(m, 50, 34, False), 'b_fire2', 592, 380),           # rect 8: 590,375 195x75
               (weapon_button(m, 50, 34, False), 'b_fire3', 734, 380),
               (weapon_button(m, 50, 34, False), 'b_fire4', 734, 416),
               # A dark plate under the weapon's name: orange text alone is lost over sand.
               (m.rect(195, 24, '#0b1520c0'), 'weaponPlate', 590, 454),
               (weapon_drag(m), 'weaponDrag', 590, 454),
               (arrow(m, 95, 60, True), 'btnYawLeft', 235, 420),                  # rect 4: 235,420 95x60
               (arrow(m, 95, 60, False), 'btnYawRight', 470, 420)]                # rect 5: 470,420 95x60
    if joystick:                                                                  # rect 0: 20,290 175x155
        places += [(m.circle(77, GLASS, HUD_LINE), 'Joystick_LeftBase', 30, 290),
                   (m.sprite([(m.circle(28, '#9fe8a060', WHITE), None, -28, -28)]), 'Joystick_Left', 107, 367)]
    return m.sprite(places)


def ellipse(cx, cy, rx, ry):
    """An ellipse as eight quadratic curves (an SVG path)."""
    import math
    pts = []
    for k in range(8):
        a = math.radians(45 * k)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    d = 'M%.1f %.1f' % pts[0]
    for k in range(8):
        a = math.radians(45 * k + 22.5)
        r = 1 / math.cos(math.radians(22.5))
        x1, y1 = pts[(k + 1) % 8]
        d += ' Q%.1f %.1f %.1f %.1f' % (cx + rx * r * math.cos(a), cy + ry * r * math.sin(a), x1, y1)
    return {'d': d + ' Z'}


# The radio's speakers, by the portrait frame their dialogue lines name ("^N:"
# shows frame N - 1): the controller, the instructor, the enemy, the wingman.
# Each has its own backdrop colour and head, so that the face tells who speaks
# at the box's size.
SPEAKERS = [
    # backdrop, suit, head (helmet, cap or hair), look
    ('#1d4f7a', '#3b5566', '#2b2a28', 'headset'),
    ('#6a4a1e', '#4f5a3a', '#3d4a2e', 'cap'),
    ('#6e1e1e', '#2a2a2e', '#1e1f22', 'mask'),
    ('#2b5a3a', '#56626a', '#c8ccd0', 'visor'),
]
SKIN = ['#e6b896', '#c98f6a', '#d8a888', '#f0c8a8']


def portrait(m, k):
    """A 64 x 64 head and shoulders on the speaker's colour."""
    back, suit, head, look = SPEAKERS[k % len(SPEAKERS)]
    skin = SKIN[k % len(SKIN)]
    layers = [
        (m.add({'type': 'shape', 'fills': [{'radial': [[0, '#ffffff40'], [255, back]], 'center': [32, 22],
                                             'radius': 48}, back],
                'lines': [{'width': 2, 'color': WHITE}], 'paths': [{'fill': 1, 'line': 1, 'rect': [0, 0, 64, 64]}]})),
        (shape(m, [{'d': 'M6 64 Q8 48 22 45 L42 45 Q56 48 58 64 Z'}], suit)),
        (shape(m, [{'rect': [26, 38, 12, 9]}], skin)),
        (shape(m, [ellipse(32, 28, 13, 16)], skin)),
    ]
    if look == 'headset':
        # Short hair, a headset band with its ear cup and microphone boom, a collar.
        layers += [shape(m, [{'d': 'M19 26 Q19 10 32 10 Q45 10 45 26 Q42 17 32 17 Q22 17 19 26 Z'}], head),
                   shape(m, [{'d': 'M16 28 Q16 6 32 6 Q48 6 48 28 L45 28 Q45 9 32 9 Q19 9 19 28 Z'}], '#101418'),
                   shape(m, [ellipse(17, 30, 4, 6), ellipse(47, 30, 4, 6)], '#101418'),
                   shape(m, [{'d': 'M46 34 Q44 44 36 42 L36 40 Q42 41 44 34 Z'}], '#101418'),
                   shape(m, [{'circle': [36, 41, 2.5]}], '#f0a020'),
                   shape(m, [{'polygon': [[22, 45], [32, 52], [42, 45], [38, 45], [32, 49], [26, 45]]}], '#e8eef2'),
                   shape(m, [{'rect': [25, 27, 4, 2]}, {'rect': [35, 27, 4, 2]}], '#2a2018')]
    elif look == 'cap':
        # A peaked cap with its badge, dark glasses and a moustache.
        layers += [shape(m, [{'d': 'M18 22 Q18 8 32 8 Q46 8 46 22 Z'}], head),
                   shape(m, [{'d': 'M16 22 L50 22 Q48 27 32 26 Q20 26 16 22 Z'}], '#1e2416'),
                   shape(m, [{'circle': [32, 15, 3]}], '#f0c040'),
                   shape(m, [{'d': 'M21 28 L31 28 Q31 34 26 34 Q21 34 21 28 Z M33 28 L43 28 Q43 34 38 34 Q33 34 33 28 Z'}],
                         '#14181c'),
                   shape(m, [{'d': 'M25 38 Q32 35 39 38 Q32 40 25 38 Z'}], '#4a3020'),
                   shape(m, [{'polygon': [[26, 45], [32, 50], [38, 45]]}], '#d8d0a8')]
    elif look == 'mask':
        # The enemy: a dark helmet, a mirrored red visor and an oxygen mask.
        layers += [shape(m, [ellipse(32, 26, 17, 19)], head),
                   shape(m, [{'d': 'M17 22 Q32 17 47 22 L46 32 Q32 36 18 32 Z'}], '#b02818'),
                   shape(m, [{'d': 'M20 24 Q28 21 34 22 L33 25 Q27 24 21 27 Z'}], '#ff9070'),
                   shape(m, [{'d': 'M24 36 Q32 32 40 36 L38 45 Q32 48 26 45 Z'}], '#3a3c40'),
                   shape(m, [{'d': 'M30 46 Q26 54 20 56 L22 58 Q30 56 33 47 Z'}], '#202226'),
                   shape(m, [{'rect': [22, 6, 20, 3]}], '#b02818')]
    else:
        # The wingman: a light helmet with a stripe, the gold visor raised, the mask hanging.
        layers += [shape(m, [{'d': 'M15 30 Q14 8 32 8 Q50 8 49 30 L45 30 Q45 20 32 20 Q19 20 19 30 Z'}], head),
                   shape(m, [{'d': 'M18 20 Q32 11 46 20 Q40 16 32 16 Q24 16 18 20 Z'}], '#d8a030'),
                   shape(m, [{'rect': [30, 8, 4, 12]}], '#2060c0'),
                   shape(m, [{'rect': [25, 27, 4, 2]}, {'rect': [35, 27, 4, 2]}], '#2a2018'),
                   shape(m, [{'d': 'M42 36 Q46 42 42 46 L40 44 Q43 41 40 37 Z'}], '#3a3c40'),
                   shape(m, [{'polygon': [[22, 45], [32, 56], [42, 45]]}], '#40484e')]
    return m.sprite([(layer, None, 0, 0) for layer in layers])


def dialog(m):
    faces = [portrait(m, k) for k in range(len(SPEAKERS))]
    avatar_frames = []
    for k in range(21):
        avatar_frames.append({'place': [{'depth': 1, 'char': faces[k % len(faces)]}], 'remove': [1] if k else [],
                              'actions': ['stop']})
    avatars = m.add({'type': 'sprite', 'frames': avatar_frames})
    box = m.sprite([(fs_button(m, DIALOG_BOX_W, 70, 'DialogClick'), None, 0, 0),
                    (m.text_clip(DIALOG_BOX_W - 16, lines_height(16, 3), 16, '', 'left', True, True, WHITE),
                     'dialogText', 8, 4)])
    return m.sprite([(avatars, 'btnAvatars', 0, 0), (box, 'btnDialog', 70, 0)])


def target_display(m):
    """Frames 0 to 25: aircraft pictures; 26 to 45: ground and sea objects."""
    frames = []
    for k in range(46):
        if k < 26:
            pic = m.add({'type': 'shape', 'fills': [HUD_LINE], 'paths': [{'fill': 1, 'polygon': [
                [30, 6], [34, 24], [56, 32], [34, 36], [33, 50], [40, 54], [20, 54], [27, 50], [26, 36], [4, 32],
                [26, 24]]}]})
        else:
            pic = m.add({'type': 'shape', 'fills': [ACCENT], 'paths': [{'fill': 1, 'polygon': [
                [6, 44], [54, 44], [48, 30], [34, 30], [34, 16], [26, 16], [26, 30], [12, 30]]}]})
        frames.append({'place': [{'depth': 2, 'char': pic}] + ([{'depth': 1, 'char': m.rect(60, 60, GLASS, line=HUD_LINE)}]
                                                              if k == 0 else []),
                       'remove': [2] if k else [], 'actions': ['stop']})
    return m.add({'type': 'sprite', 'frames': frames})


def hud():
    m = text_movie()
    popup = m.sprite([(m.sprite([(m.rect(POPUP_W, POPUP_H, PANEL_DARK, line=ACCENT), None, 0, 0),
                                 (m.text_field(POPUP_W, lines_height(20), 20, '', 'center', ACCENT), 'text', 0,
                                  label_top(POPUP_H, 20))],
                                [('show', ['stop']), ('hide', []), (None, ['stop'])]), 'btnPopup', 0, 0)])
    cinematic = m.sprite([(m.rect(W, 50, '#000000'), None, 0, 0), (m.rect(W, 50, '#000000'), None, 0, H - 50),
                          (icon_button(m, 100, 34, skip_icon(m), 'SkipCinematic'), 'btnSkip', W - 110, H - 42)])
    # The calibration screen also carries the death and mission-failed messages:
    # its only words are the game's, in the button.
    calibrate = m.sprite([(m.rect(440, 220, PANEL_DARK, line=ACCENT), None, 180, 130),
                          (labelled(m, 360, 130, '', 20, 'Start', fill=DARK, lines=2), 'btnCalibrate', 220, 175)])
    # "tutorial.text" is the field itself: the game sets the text of that path.
    tutorial = m.sprite([(m.rect(560, 260, PANEL_DARK, line=ACCENT), None, 120, 150),
                         (m.text_field(520, lines_height(18, 7), 18, '', 'left', WHITE), 'text', 140, 165),
                         (icon_button(m, 88, 48, check_icon(m)), 'btnClose', 601, 351)])
    # The lock mark: a closed padlock.
    target_name = m.sprite([(outline(m, [{'d': 'M4 8 L4 4 Q4 -2 10 -2 Q16 -2 16 4 L16 8'}], RED), None, 0, 0),
                            (m.rect(20, 14, RED), None, 0, 8)])
    # The target's label: its text over a dark plate the game sizes to the
    # text (a 10-pixel square scaled), readable over sand, snow or sky.
    info = m.sprite([(m.rect(10, 10, LABEL_PLATE), 'plate', 0, 0),
                     (m.text_field(160, lines_height(13, 2), 13, '', 'left', HUD_LINE), 'text', 8, -20)])
    places = [(m.rect(W, H, '#000000'), 'BGBlack', 0, 0),
              (m.sprite([]), 'HUDCockpit', 0, 0),
              (scheme(m, False), 'HUD_ACCEL', 0, 0),
              (scheme(m, True), 'HUD_MIX_1', 0, 0),
              (target_display(m), 'targetDisplay', 10, 110),
              (target_name, 'targetName', 76, 112),
              (info, 'targetInfo', -100, -100),
              (popup, 'HUD_POPUP', POPUP_X, POPUP_Y),
              (cinematic, 'HUD_CINEMATIC', 0, 0),
              # Over the cinematic's bars, which would cover the box but not its text.
              (dialog(m), 'HUD_DIALOG', DIALOG_X, 8),
              (calibrate, 'HUD_CALIBRATE', 0, 0),
              (tutorial, 'tutorial', 0, 0),
              (m.text_clip(120, lines_height(14), 14, '', 'left', True, True, WHITE), 'FPS_COUNTER', 10, 458)]
    actions = []
    for path, command in COMMANDS:
        actions += handler(path, 'onRelease', command)
    frame = {'place': [place_of(p, d) for d, p in enumerate(places, 1)], 'actions': actions + ['stop']}
    return m.desc([frame])
