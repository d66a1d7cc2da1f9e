"""The achievements screen "achievMenu": seven hexagonal hives "btnAchiev1" to
"btnAchiev7" (each sends "HiveBtn" with its number 0 to 6 and has a "text"
label; frames 0 normal, 1 unlocked, 2 selected, 3 selected and unlocked), the
selected achievement's title, description and reward, the page number, the
group title and the page arrows. The game writes every text."""
from .common import back, full_screen
from ..kit import PRESSED, on_release, place, press_handlers, renumber

HIVE_W, HIVE_H = 92, 80
# Frame colours: normal, unlocked, selected, selected and unlocked.
HIVE_COLOURS = ['#2f5d86', '#3c8c4a', '#4a86b8', '#f0a020']
# Top-left corners of the hives: a honeycomb of four over three.
HIVES_AT = [(40 + k * 100, 120) for k in range(4)] + [(90 + k * 100, 210) for k in range(3)]


def hexagon_points():
    w, h = HIVE_W, HIVE_H
    return [[w / 4, 0], [3 * w / 4, 0], [w, h / 2], [3 * w / 4, h], [w / 4, h], [0, h / 2]]


def hexagon(m, colour):
    return m.add({'type': 'shape', 'fills': [colour], 'paths': [{'fill': 1, 'polygon': hexagon_points()}]})


def hive(m, number):
    label = m.field(HIVE_W, 30, 22, '')
    faces = [hexagon(m, c) for c in HIVE_COLOURS]
    lit = m.pressed_look(HIVE_W, HIVE_H, hexagon_points())
    frames = [{'place': [place(1, faces[0]), place(2, lit, PRESSED), place(3, label, 'text', 0, 24)],
               'actions': press_handlers() + on_release([('HiveBtn', str(number))], pressed=True) + ['stop']}]
    frames += [{'remove': [1], 'place': [place(1, face)], 'actions': ['stop']} for face in faces[1:]]
    return m.add({'type': 'sprite', 'frames': frames})


def add_states(m):
    places = [place(0, hive(m, k), f'btnAchiev{k + 1}', x, y) for k, (x, y) in enumerate(HIVES_AT)]
    places += [
        place(0, m.text_clip(800, 40, 28, ''), 'TopBar1', 0, 14),
        place(0, m.text_clip(380, 30, 22, ''), 'TopBarAchi', 40, 76),
        # The selected achievement's column, clear of the hives' first row (40 to 432).
        place(0, m.text_clip(330, 34, 24, '', align='left'), 'mcAchievTitle', 460, 90),
        place(0, m.text_clip(320, 200, 18, '', align='left', multiline=True), 'mcAchievDescription', 460, 130),
        place(0, m.text_clip(320, 30, 20, '', align='left'), 'mcAchievReward', 460, 340),
        place(0, m.text_clip(200, 30, 20, ''), 'mcAchievPages', 110, 310),
        place(0, m.button('<', [('PlaySound', 'sfx_menu_browse'), ('PrevPage', '')], 60, 48), 'btnPrevPage',
              40, 300),
        place(0, m.button('>', [('PlaySound', 'sfx_menu_browse'), ('NextPage', '')], 60, 48), 'btnNextPage',
              320, 300),
        back(m),
    ]
    return {'achievMenu': full_screen(m, '', renumber(places))}
