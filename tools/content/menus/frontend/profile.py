"""The profile screen "ProfileMenu": the name, the edit and reset buttons, three
progress bars of 101 frames (one per percent) and the name keyboard
"Keyboard_Editname", whose frame 4 opens it and frame 9 closes it (the game
calls gotoAndPlay on it). Its keys send "keyPressed_<letter>",
"keyPressed_Space", "keyPressed_Delete" and "keyPressed_Enter"."""
from .common import BACK_AT, NEXT_AT, full_screen
from ..kit import ACCENT, BUTTON, PANEL_SOLID, place

KEYBOARD_Y = 250          # top of the open keyboard on screen
KEY_W, KEY_H, KEY_STEP, ROW_STEP = 64, 56, 72, 70
ROWS = ['ABCDEFGHIJ', 'KLMNOPQRST', 'UVWXYZ']


def key_centre(key):
    """The screen centre of a key of the open keyboard (for scripted runs):
    a letter, 'Space', 'Delete' or 'Enter'."""
    for r, row in enumerate(ROWS):
        if key in row:
            return 40 + KEY_STEP * row.index(key) + KEY_W // 2, KEYBOARD_Y + 15 + ROW_STEP * r + KEY_H // 2
    k = {'Space': 6, 'Delete': 7, 'Enter': 8}[key]
    w = KEY_W * 2 + 8 if key == 'Enter' else KEY_W
    return 40 + KEY_STEP * k + w // 2, KEYBOARD_Y + 15 + ROW_STEP * 2 + KEY_H // 2


def keyboard(m):
    keys = []
    for r, row in enumerate(ROWS):
        for k, letter in enumerate(row):
            keys.append((f'btnEditName_{letter}', letter, f'keyPressed_{letter}', k, r, KEY_W, False))
    keys += [('btnEditName_Space', '_', 'keyPressed_Space', 6, 2, KEY_W, True),
             ('btnEditName_Delete', 'Del', 'keyPressed_Delete', 7, 2, KEY_W, False),
             ('btnEditName_Enter', 'Enter', 'keyPressed_Enter', 8, 2, KEY_W * 2 + 8, True)]
    # Opaque: the rows of bars it covers must not show between the keys. Each
    # key is raised (a light top edge, a dark bottom one) over a socket that
    # stays when the key is dimmed; the letters, the space, Delete and Enter
    # each have their own colour.
    places = [place(1, m.rect(800, 230, PANEL_SOLID))]
    faces = {'Space': '#3c6a58', 'Delete': '#7a3c3c', 'Enter': '#b07418'}
    for depth, (name, label, command, k, r, w, can_disable) in enumerate(keys, 2):
        face = faces.get(name.split('_')[-1], BUTTON)
        button = m.button(label, [('PlaySound', 'sfx_menu_browse'), (command, '')], w, KEY_H,
                          disabled_frame=can_disable, fill=face, bevel=True)
        x, y = 40 + KEY_STEP * k, 15 + ROW_STEP * r
        places.append(place(0, m.rect(w + 4, KEY_H + 4, '#050a10'), None, x - 2, y - 1))
        places.append(place(0, button, name, x, y))
    places = [places[0]] + [dict(p, depth=2 + j) for j, p in enumerate(places[1:])]
    board = m.sprite(places)
    hidden = {'x': 0, 'y': 480}
    shown = {'x': 0, 'y': KEYBOARD_Y}
    frames = [{'place': [{'depth': 1, 'char': board, 'name': 'keyboard_movie', 'matrix': hidden}],
               'actions': ['stop']}]
    for n in range(2, 10):
        f = {}
        if n == 4:
            f = {'place': [{'depth': 1, 'move': True, 'matrix': shown}, place(2, caret(m), None, 400, 84)],
                 'actions': ['stop']}
        elif n == 9:
            f = {'place': [{'depth': 1, 'move': True, 'matrix': hidden}], 'remove': [2], 'actions': ['stop']}
        frames.append(f)
    return m.add({'type': 'sprite', 'frames': frames})


def caret(m):
    """The text cursor after the name, a child of the keyboard clip while it
    is open (its frames 4 to 8): a bar that blinks (16 frames, shown for 8),
    kept at the end of the centred name by the name field's textWidth."""
    follow = ["push 'this'", 'getVariable', "push '_x'", 'push 403', "push 'this'", 'getVariable',
              "push '_parent'", 'getMember', "push '_parent'", 'getMember', "push 'mcPlayerName'", 'getMember', "push 'text'", 'getMember',
              "push 'textWidth'", 'getMember', 'push 2', 'divide', 'add2', 'setMember',
              ]
    bar = m.rect(3, 32, ACCENT)
    frames = [{'place': [place(1, bar)], 'actions': follow}]
    for n in range(1, 16):
        f = {'actions': follow}
        if n == 8:
            f['remove'] = [1]
        frames.append(f)
    return m.add({'type': 'sprite', 'frames': frames})


def bar(m):
    """101 frames: frame n fills n percent."""
    frames = [{'place': [place(1, m.rect(300, 24, '#0b1620'))], 'actions': ['stop']}]
    for n in range(1, 101):
        frames.append({'remove': [2]} if n > 1 else {})
        frames[-1]['place'] = [place(2, m.rect(3 * n, 24, ACCENT))]
    return m.add({'type': 'sprite', 'frames': frames})


def add_states(m):
    progress = bar(m)
    children = [place(1, m.text_clip(400, 40, 28, ''), 'mcPlayerName', 200, 80),
                place(2, m.button('Edit name', [('PlaySound', 'sfx_menu_select'), ('EditName', '')],
                                  disabled_frame=True), 'btnEditName', 40, 140),
                place(3, m.button('Reset', [('PlaySound', 'sfx_menu_select'), ('ResetProfile', '')],
                                  disabled_frame=True), 'btnReset', 540, 140)]
    rows = [('mcGame', 'Game', 'mcPercentGame', 'mcBarGame'), ('mcUnlocks', 'Unlocks', 'mcPercentUnlocks', 'mcBarUnlocks'),
            ('mcAchievements', 'Achievements', 'mcPercentAchiev', 'mcBarAchiev')]
    for r, (label, text, percent, bar_name) in enumerate(rows):
        y = 215 + 55 * r
        children += [place(0, m.text_clip(200, 30, 20, text, 'left'), label, 40, y),
                     place(0, progress, bar_name, 250, y + 3),
                     place(0, m.text_clip(100, 30, 20, '0%', 'right'), percent, 580, y)]
    children = [place(0, m.rect(420, 44, '#05101acc'), None, 190, 78)] + children
    children += [                 place(0, m.text_clip(700, 30, 16, '', multiline=True), 'mcTip', 50, 380),
                 place(0, m.button('Back', [('PlaySound', 'sfx_menu_back'), ('PopMenu', '')]), 'btnBack', *BACK_AT),
                 place(0, m.button('Next', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'MainMenu')]), 'btnNext',
                       *NEXT_AT),
                 place(0, keyboard(m), 'Keyboard_Editname')]
    children = [dict(c, depth=k + 1) for k, c in enumerate(children)]
    return {'ProfileMenu': full_screen(m, 'PROFILE', children, covered=True)}
