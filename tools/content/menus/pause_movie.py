"""The description of the pause menu's movie "VYREigm.swf" (800 x 480) for
swf_writer: flat panels over the front end's backdrop, labelled buttons and text fields in Liberation Sans,
one clip per menu state, each button sending its fscommands on release. Written
by the movies command (../movies/make_movies.py)."""
from .kit import BUTTON, COLUMN_STEP, H, PANEL_SOLID, W, Movie, column, label_top, place, renumber, screen
from .option_boards import tabs_and_boards

# What a dialog lays under its panel: the whole screen, opaque.
COVER = '#0d1b29'
# The map's window on the screen (the game draws it there) and the zoom
# buttons' top and height, within their touch rectangles' 60 pixels from y 350.
MAP_WINDOW = (445, 47, 748, 350)
ZOOM_TOP, ZOOM_H, ZOOM_W = 362, 46, 70
OPTION_INSET = 12


def movie():
    m = Movie()
    back = ('btnBack', 'Back', [('PopMenu', '')])
    # The cockpit switch sends nothing: drawn disabled, last, and hidden by the
    # game, which still sets its text; the hidden rhythm's buttons follow Quit.
    buttons = column(m, [
        ('btnResume', 'Resume', [('ResumePressed', ''), ('Resume', '')]),
        ('btnOptions', 'Options', [('PushMenu', 'Option')]),
        ('btnExit', 'Quit mission', [('Exit', '')]),
        ('btnFPS', 'Frame rate', [('PushMenu', 'FPSMenu')]),
        ('btnCheats', 'Cheats', [('PushMenu', 'CheatsMenu')])], 0, 0)
    buttons.append(place(len(buttons) + 1, m.button('Cockpit: OFF', [], disabled=True), 'btnCockpit', 0,
                         len(buttons) * COLUMN_STEP))
    igm_buttons = m.sprite(buttons)
    left, top, right, bottom = MAP_WINDOW
    minimap = m.sprite([place(1, m.rect(right - left, bottom - top, '#0b1620'), 'frame')])
    # A faint mark over the corner the hidden tap sequence is played on (a bright
    # square there looked like a stray button).
    mark = m.add({'type': 'shape', 'fills': ['#3a5a78'],
                  'paths': [{'fill': 1, 'polygon': [[0, 0], [12, 18], [24, 0], [18, 0], [12, 9], [6, 0]]}]})
    ps_icon = m.sprite([place(1, mark, 'icon')])

    # ZOOM_W of the zoom areas' 90 pixels, their inner sides: the right one
    # ends 10 pixels inside the panel (on its border it read as cut off). The
    # lower ZOOM_H of their 60, a gap under the map: drawn from its bottom edge
    # they read as covering the map's bottom.
    def zoom(sign):
        return m.sprite([place(1, m.rect(ZOOM_W, ZOOM_H, BUTTON)),
                         place(2, m.field(ZOOM_W, ZOOM_H - label_top(ZOOM_H, 28), 28, sign), None, 0,
                               label_top(ZOOM_H, 28))])
    # The map is drawn by the game in its window (445, 47)-(748, 350), with its
    # frame, and zoomed by its touch rectangles (400, 350) and (700, 350), 90 x 60:
    # the map's ground and the zoom areas lie there; the title stays over the
    # buttons, clear of the map.
    igm = screen(m, 'PAUSED', [place(1, igm_buttons, 'IGMButtons', 60, 80),
                               place(2, minimap, 'mcMinimap', left, top),
                               place(3, ps_icon, 'PSICON', 740, 440),
                               place(4, zoom('-'), 'zoomOut', 490 - ZOOM_W, ZOOM_TOP),
                               place(5, zoom('+'), 'zoomIn', 700, ZOOM_TOP)], title_w=300)

    # The front end's tabs and boards without the language, placed as there so
    # that the bars lie in the game's touch bands.
    # A state clip with frame labels (the game opens its first tab as it shows it).
    # The tabs and Back 12 pixels in from the panel's left edge: flush with it,
    # the chosen tab's outline stood out of the panel.
    option = screen(m, 'OPTIONS', tabs_and_boards(m, languages=False, tab_x=20 + OPTION_INSET) + [
        dict(p, depth=7) for p in column(m, [back], 20 + OPTION_INSET, 390, w=200)], state=True)
    sensibility = m.sprite([place(1, m.field(200, 30, 20, '5'), 'text')])
    options = screen(m, 'SENSITIVITY', [place(1, sensibility, 'Sensibility', 280, 200)] +
                     [dict(p, depth=p['depth'] + 1) for p in column(m, [back], 290, 380)])

    def value(name):
        return place(0, m.sprite([place(1, m.field(80, 30, 22, '0'), 'text')]), name)
    fps_children = []
    # Each row's label at the left of its - value + controls.
    for row, (name, label, text) in enumerate([('FPSLow', 'Low', 'Lower limit'), ('FPSHigh', 'High', 'Upper limit')]):
        y = 120 + row * 90
        fps_children += [place(0, m.field(220, 30, 20, text, 'left'), 'txt' + name, 50, y + label_top(48, 20))]
        fps_children += [dict(value(name), depth=len(fps_children) + 1, matrix={'x': 360, 'y': y + label_top(48, 22)}),
                         place(len(fps_children) + 2, m.button('-', [(f'{name}Down', '')], 60), f'btn{label}Down',
                               280, y),
                         place(len(fps_children) + 3, m.button('+', [(f'{name}Up', '')], 60), f'btn{label}Up',
                               460, y)]
    fps = screen(m, 'FRAME RATE', renumber(fps_children) + [dict(p, depth=p['depth'] + 8) for p in column(m, [back], 290, 380)])

    cheats_board = m.sprite(column(m, [
        ('btnCheatGodMode', 'Toggle GodMode(OFF)', [('ToggleGodMode', '')]),
        ('btnCheatCooldown', 'Toggle Cooldown(OFF)', [('ToggleCooldown', '')]),
        ('btnCheatEndLevel', 'End Level', [('EndLevel', '')]),
        ('btnCheatUnlock', 'Unlock Items', [('UnlockAll', '')]),
        ('btnUnlockAch', 'Unlock Achievements', [('UnlockAchiev', '')]), back], 0, 0))
    cheats = screen(m, 'CHEATS', [place(1, cheats_board, 'CheatsBoard', 290, 80)])

    message = m.sprite([place(1, m.field(600, 120, 22, '', multiline=True), 'text')])
    # The dialogs hide the whole menu under them: its buttons showed through a
    # see-through panel, and beside a narrower one they stood out as if they
    # still answered.
    def dialog(children):
        w, h = 640, 300
        x, y = (W - w) // 2, (H - h) // 2
        edge = m.add({'type': 'shape', 'lines': [{'width': 2, 'color': BUTTON}],
                      'paths': [{'line': 1, 'rect': [x - 1, y - 1, w + 2, h + 2]}]})
        return m.sprite([place(1, m.rect(W, H, COVER), 'cover'),
                         place(2, edge), place(3, m.rect(w, h, PANEL_SOLID), 'panel', x, y)] +
                        [dict(c, depth=c['depth'] + 3) for c in children])
    alert = dialog([place(1, message, 'AlertMessage', 100, 140)] +
                   [dict(p, depth=2) for p in column(m, [('btnAlertOk', 'YES', [('OnRelease', 'btnAlertOk')])],
                                                      290, 320)])
    question = dialog([place(1, m.field(600, 120, 22, '', multiline=True), 'text', 100, 140),
                       place(2, m.button('YES', [('PlaySound', 'sfx_menu_select'), ('OnRelease', 'YES')]),
                             'btnYes', 160, 320),
                       place(3, m.button('NO', [('PlaySound', 'sfx_menu_back'), ('OnRelease', 'NO')]),
                             'btnNo', 420, 320)])
    # After a crash, a kill or a failed mission alike.
    checkpoint = screen(m, 'TRY AGAIN?', column(m, [
        ('btnCheckpoint', 'Last checkpoint', [('LoadCheckpoint', '')]),
        ('btnEndMission', 'End mission', [('EndMission', '')])], 290, 200))
    empty = [screen(m, title, []) for title in ['', 'SCORES', 'MUSIC', 'PLAYLIST']]

    # The screens lie on a backdrop of their own, the front end's picture: the
    # level clears to its fog before it draws this movie, and round the panels,
    # and through them, every mission showed its own colour.
    backdrop = m.backdrop('menu_backdrop.png', COVER)
    states = [('IGMenu', igm), ('Question', empty[0]), ('Option', option), ('Options', options), ('FPSMenu', fps),
              ('scoreBoard', empty[1]), ('mc_master_playlist', empty[2]), ('mc_playlist', empty[3]),
              ('CheatsMenu', cheats), ('AlertMenu', alert), ('QuestionMenu', question),
              ('CheckpointOrMain', checkpoint)]
    return {'width': 800, 'height': 480, 'rate': 30, 'version': 8, 'background': '#000000',
            'characters': m.chars,
            'frames': [{'place': [place(1, backdrop)] +
                                 [place(k + 2, char, name) for k, (name, char) in enumerate(states)],
                        'actions': ['stop']}]}
