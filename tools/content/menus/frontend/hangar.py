"""The hangar "HangarMenu": the aircraft carousel (26 cards under the selector
bar, each with the aircraft's name and its picture from above), the selected aircraft's name, statistics sheet (one frame per option),
the recommended mark and the loading clip, drawn over the game's 3D hangar:
the screen has no backdrop, only panels at the top and along the strip."""
import os
import re

from .carousel import CARD_H, SELECTOR_X, card, next_button, selector, slider
from .common import back
from ..kit import ACCENT, PANEL, W, label_top, place, renumber

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_DESIGN = os.path.join(HERE, '..', '..', '..', '..', 'sources', 'game', 'Game_Design', 'GameDesign.h')

# Option number -> aircraft id, the game's carousel order.
PLANES = [1, 18, 25, 2, 21, 3, 22, 4, 17, 20, 15, 19, 14, 5, 13, 11, 16, 8, 9, 10, 0, 12, 6, 24, 23, 7]
# The card labels by aircraft id.
LABELS = ['Rafale M', 'F/A-18E', 'Su-25', 'F-15C', 'Su-27', 'F-16A', 'F-22', 'Su-47', 'F-117', 'Typhoon',
          'Gripen', 'F-35', 'A-10', 'Su-37', 'MiG-33', 'Jaguar', 'XA-20', 'F-4G', 'MiG-21', 'MiG-29',
          'Mirage 2000', 'Mirage F1', 'F-14A', 'X-29', 'YF-23', 'F-15 ACTIVE']
STRIP_TOP = 325


def aircraft_measures():
    """Armour, handling, speed and acceleration by aircraft id, read from the
    game's aircraft table."""
    with open(GAME_DESIGN) as f:
        text = f.read()
    rows = re.findall(r'\{(\d+), "\w+", ([\d.]+)f, ([\d.]+)f, ([\d.]+)f, ([\d.]+)f,', text)
    return {int(r[0]): [float(v) for v in r[1:]] for r in rows}


def stat_sheet(m):
    """"mcAircraftStat": frame k shows the bars of option k's aircraft."""
    measures = aircraft_measures()
    fixed = renumber([place(0, m.rect(150, 12, '#00000080'), None, 115, row * 30 + 6) for row in range(4)])
    body = []
    for option, plane in enumerate(PLANES):
        bars = [place(100 + row, m.rect(max(4, int(100 * v)), 12, ACCENT), None, 115, row * 30 + 6)
                for row, v in enumerate(measures[plane][:4])]
        f = {'place': (fixed if option == 0 else []) + bars, 'actions': ['stop']}
        if option:
            f['remove'] = [100 + row for row in range(4)]
        body.append(f)
    return m.add({'type': 'sprite', 'frames': body})


def model_names():
    """The model name by aircraft id, from the game's aircraft table."""
    with open(GAME_DESIGN) as f:
        return {int(i): name for i, name in re.findall(r'\{(\d+), "(\w+)", [\d.]+f,', f.read())}


def aircraft_card(m, plane, models):
    """The card of an aircraft: its name over its picture seen from above
    (NAME.png of the folder VYRE_AIRCRAFT_PICTURES, aircraft_pictures.py; without
    it, the name alone)."""
    folder = os.environ.get('VYRE_AIRCRAFT_PICTURES')
    extra = []
    if folder:
        bitmap = m.add({'type': 'bitmap', 'png': os.path.join(folder, models[plane] + '.png')})
        extra = [place(3, m.add({'type': 'shape', 'fills': [{'bitmap': bitmap, 'smooth': True}],
                                 'paths': [{'fill': 1, 'rect': [0, 0, PICTURE_W, PICTURE_H]}]}), None, 4, 30)]
    return card(m, LABELS[plane], extra=extra)


# The aircraft picture on a card, under the name (aircraft_pictures.py's size).
PICTURE_W, PICTURE_H = 112, 48


def add_states(m):
    models = model_names()
    cards = [aircraft_card(m, plane, models) for plane in PLANES]
    # The measures' names lie beside the sheet's frames (named, so that the string
    # table fills them: a field of the frames would come back in English when the
    # sheet goes back to its first frame).
    names = [('txtArmour', 'Armour'), ('txtHandling', 'Handling'), ('txtSpeed', 'Speed'),
             ('txtAcceleration', 'Acceleration')]
    sheet = m.sprite([place(1, stat_sheet(m), 'mcAircraftStat', 0, 0)] +
                     [place(2 + row, m.field(112, 22, 15, label, align='left'), name, 0, row * 30 + 6 + label_top(12, 15))
                      for row, (name, label) in enumerate(names)])
    info = m.sprite([place(1, m.rect(285, 130, PANEL), None, -10, -10),
                     place(2, sheet, 'mcAircraftSheet')])
    name = m.text_clip(360, 36, 26, '', align='left')
    badge = m.sprite([place(1, m.rect(170, 30, ACCENT)), place(2, m.field(170, 24, 16, 'RECOMMENDED'), 'text', 0, label_top(30, 16))])
    loading = m.sprite([place(1, m.rect(200, 40, '#000000aa')), place(2, m.field(200, 30, 20, 'Loading...'), 'text', 0, label_top(40, 20))])
    children = [
        place(1, m.rect(W, 60, PANEL), 'mcTopBar'),
        place(2, m.field(W, 40, 28, 'HANGAR'), 'title', 0, 14),
        place(3, name, 'mcAircraftName', 20, 70),
        # The measures at the right, clear of the aircraft's tail.
        place(4, info, 'mcAircraftInfo', 510, 124),
        place(5, badge, 'mcRecomended', 610, 76),
        place(6, loading, 'mcLoading', 300, 220),
        place(7, m.rect(W, CARD_H + 14, '#0d1b29aa'), 'mcStrip', 0, STRIP_TOP - 7),
        place(8, slider(m, cards), 'mcSlider', SELECTOR_X, STRIP_TOP),
        dict(selector(m, STRIP_TOP), depth=9),
        back(m, (('PlaySound', 'sfx_menu_back'), ('PopMenu', '')), depth=10),
        next_button(m, [('Next', '')], depth=11),
    ]
    return {'HangarMenu': m.state(children)}
