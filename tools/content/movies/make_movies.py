"""The game's menu movies: writes each movie NAME asked for as its swf_writer
description OUT_DIR/NAME.json and the movie OUT_DIR/NAME.swf (swf_writer). The
movies: "VYREload" (the loading screen) and "VYREDebriefingMenu" (the
debriefing), drawn here; "VYREhud" (the HUD, hud_movie.py); "VYREigm" (the pause
menu, ../menus/pause_movie.py) and "VYREmenu" (the front end,
../menus/frontend_movie.py). All are drawn with the menus' kit (../menus/kit.py)
as flat vector art with text in the game's font. Every instance name, frame
label and fscommand is one the game looks for.

    python3 -m content.movies.make_movies OUT_DIR NAME... [--writer SWF_WRITER_DIR]

Reads the PNG pictures of the folders VYRE_MISSION_PICTURES (mission_NN.png,
map_NN.png), VYRE_MENU_BACKDROPS and VYRE_AIRCRAFT_PICTURES when set (a plain
colour stands for a missing one); swf_writer defaults to ../../swf_writer."""
import json
import os
import subprocess
import sys

from .. import command_help
from ..menus import frontend_movie, pause_movie
from ..menus.kit import ACCENT, DARK, PANEL, PANEL_DARK, W, WHITE, handler, place_of, text_movie
from . import hud_movie


def mission_pictures(m, missions=14):
    """A clip with a frame per mission: its picture (mission_NN.png, 360 x 203,
    of the folder VYRE_MISSION_PICTURES, make_pictures.sh); without it, a
    plain colour."""
    folder = os.environ.get('VYRE_MISSION_PICTURES')
    body = []
    for k in range(missions):
        path = os.path.join(folder, f'mission_{k:02d}.png') if folder else None
        if path and os.path.exists(path):
            bitmap = m.add({'type': 'bitmap', 'png': path, 'alpha': False})
            char = m.add({'type': 'shape', 'fills': [{'bitmap': bitmap}], 'paths': [{'fill': 1, 'rect': [0, 0, 360, 203]}]})
        else:
            char = m.rect(360, 203, PANEL_DARK)
        body.append({'place': [{'depth': 1, 'char': char}], 'remove': [1] if k else [], 'actions': ['stop']})
    return m.add({'type': 'sprite', 'frames': body})


def loading():
    m = text_movie()
    top = m.rect(W, 60, DARK)
    bottom = m.rect(W, 72, DARK)
    bar = m.rect(W, 4, ACCENT)
    # Fields, not static text: the menu string table fills them by their paths
    # ("txtTitle", "mcHint1.text", ...) in the player's language.
    title = m.text_field(800, 40, 30, 'LOADING MISSION', 'center')
    # The progress, then the tap prompt: room for the longest translation.
    progress = m.sprite([(m.text_field(760, 40, 26, '', 'center'), 'text', 0, 0)])
    hints = []
    texts = ['Tilt the phone to steer; slide the speed knob for afterburner or brake.',
             'Swipe the weapon panel to change weapons; hold it to keep firing.',
             'Flares break a missile lock: watch for the lock alert.',
             'Tap the radio box to skip to the next line.',
             'Objectives show under the health gauge.']
    for i, text in enumerate(texts, 1):
        hints.append(m.sprite([(m.rect(8, 20, ACCENT), None, 0, 2), (m.text_field(700, 60, 18, text), 'text', 20, 0)]))
    # The mission's picture (a frame per mission, the game picks it) with its
    # name under it, at the right of the tip's sketch.
    mission = m.sprite([(m.rect(372, 215, DARK, line=ACCENT), None, -6, -6)])
    pictures = mission_pictures(m)
    name = m.sprite([(m.text_field(360, 32, 20, '', 'center'), 'text', 0, 0)])
    back = m.sprite([(m.rect(60, 30, PANEL_DARK), None, 0, 0)])
    pages = m.sprite([(m.rect(60, 30, PANEL_DARK), None, 0, 0)])
    places = [(top, None, 0, 0), (bottom, None, 0, 408), (bar, None, 0, 56), (bar, None, 0, 408),
              (title, 'txtTitle', 0, 12), (progress, 'mcLoading', 20, 425)]
    places += [(h, f'mcHint{i}', 40, 70) for i, h in enumerate(hints, 1)]
    places += [(mission, None, 400, 140), (pictures, 'mcMission', 400, 140), (name, 'mcMissionName', 400, 352)]
    places += [(back, 'btnBack', 10, 440), (pages, 'pages', 730, 440)]
    frame = {'place': [place_of(p, d) for d, p in enumerate(places, 1)], 'actions': ['stop']}
    return m.desc([frame])


def debriefing():
    m = text_movie()
    # The front end's backdrop (VYRE_MENU_BACKDROPS, menus/make_backdrops.sh) and
    # its panel, framed in the accent: the screen between flight and front end
    # looks like the front end.
    bg = m.backdrop('menu_backdrop.png', DARK)
    board = m.rect(700, 400, PANEL, line=ACCENT)

    def text(w, size, align='left', color=WHITE):
        return m.text_field(w, size + 10, size, '', align, color)

    def kill(name):
        return m.sprite([(text(300, 22), 'text', 0, 0), (m.sprite([(text(80, 22, 'right'), 'text', 0, 0)]), 'mcCount', 320, 0),
                         (m.sprite([(text(200, 22, 'right', ACCENT), 'text', 0, 0)]), 'mcXP', 420, 0)])

    # The bar: frame n shows n % (0 to 100) in steps of 10, stopped.
    fill_steps = [m.rect(max(1, 6 * n), 20, ACCENT) for n in range(0, 101, 10)]
    bar_back = m.rect(600, 20, DARK, line=ACCENT)
    bar = m.add({'type': 'sprite', 'frames': [{'place': [{'depth': 1, 'char': bar_back}, {'depth': 2, 'char': fill_steps[0]}],
                                               'actions': ['stop']}] +
                 [{'remove': [2], 'place': [{'depth': 2, 'char': fill_steps[n // 10]}], 'actions': ['stop']}
                  for n in range(1, 101)]})
    level = m.sprite([(text(300, 24, 'left', ACCENT), 'text', 0, 0)], [('show', []), (None, ['stop'])])
    kills_frame = m.sprite([(kill('air'), 'mcKillAir', 0, 0), (kill('ground'), 'mcKillGround', 0, 40),
                            (kill('naval'), 'mcKillNaval', 0, 80)])
    ach_slots = [(m.sprite([(m.sprite([(text(400, 20), 'text', 0, 0)]), 'mcName', 0, 0),
                            (m.sprite([(text(200, 20, 'right', ACCENT), 'text', 0, 0)]), 'mcXP', 420, 0)]),
                  f'mcAchievement{i}', 0, 40 + 32 * i) for i in range(5)]
    ach_frame = m.sprite([(m.sprite([(text(600, 22, 'left', ACCENT), 'text', 0, 0)]), 'mcTitle', 0, 0)] + ach_slots)
    nxt, _, _ = m.box_button(160, 44, 'NEXT', 22, 'Next')
    xp = m.sprite([(board, None, 0, 0),
                   (m.sprite([(text(660, 30, 'center'), 'text', 0, 0)]), 'mcTitle', 20, 10),
                   (m.sprite([(text(300, 22), 'text', 0, 0)]), 'mcProfile', 20, 50),
                   (m.sprite([(text(360, 22, 'right'), 'text', 0, 0)]), 'mcMissionName', 320, 50),
                   (level, 'mcLevel', 20, 90), (bar, 'mcXPBar', 50, 130),
                   (m.sprite([(text(600, 22, 'right'), 'text', 0, 0)]), 'mcXPPoints', 50, 155),
                   (m.sprite([(m.sprite([(kills_frame, 'boardKills', 0, 0)]), 'mcKillsFrame', 0, 0),
                              (m.sprite([(ach_frame, 'boardAch', 0, 0)]), 'mcAchFrame', 0, 0)]), 'boardIn', 50, 200),
                   (nxt, 'btnNext', 520, 340)],
                  [('show', ['stop']), ('hide', []), (None, ['stop'])])
    # The unlock icon: frame 0 an aircraft or a mission (a disc), 1 a weapon
    # pack (a square), 2 the next mission (a flag).
    icons = [m.circle(10, ACCENT), m.rect(20, 20, ACCENT),
             m.add({'type': 'shape', 'fills': [ACCENT], 'paths': [{'fill': 1, 'rect': [0, 0, 3, 22]},
                                                                  {'fill': 1, 'rect': [3, 0, 16, 11]}]})]
    icon = m.add({'type': 'sprite', 'frames': [{'place': [{'depth': 1, 'char': icons[0]}], 'actions': ['stop']}] +
                  [{'remove': [1], 'place': [{'depth': 1, 'char': icons[k]}], 'actions': ['stop']} for k in (1, 2)]})
    # The icon leads its line (it stood at the far end of the text's room, apart from short lines).
    slot = lambda name, y: (m.sprite([(icon, 'mcUnlockIcon', 0, 4), (text(420, 20), 'text', 32, 0)]), name, 20, y)
    lvl = m.sprite([(text(600, 24, 'left', ACCENT), 'text', 0, 0)] + [slot(f'mcLvlUpUnlock{i}', 38 + 30 * i) for i in range(4)])
    mission = m.sprite([(text(600, 24, 'left', ACCENT), 'text', 0, 0)] + [slot(f'mcMissionUnlock{i}', 38 + 30 * i) for i in range(4)])
    nxt2, _, _ = m.box_button(160, 44, 'NEXT', 22, 'Next')
    unlock = m.sprite([(board, None, 0, 0), (m.sprite([(text(300, 22), 'text', 0, 0)]), 'mcProfile', 20, 10),
                       (m.sprite([(text(660, 26, 'center'), 'text', 0, 0)]), 'mcOperationComp', 20, 40),
                       (mission, 'missionCompFrame', 20, 75), (lvl, 'lvlUpFrame', 20, 235), (nxt2, 'btnNext', 520, 340)],
                      [('show', ['stop']), ('hide', []), (None, ['stop'])])
    places = [(bg, None, 0, 0), (xp, 'XPMenu', 50, 40), (unlock, 'levelUpMenu', 50, 40)]
    frame = {'place': [place_of(p, d) for d, p in enumerate(places, 1)],
             'actions': handler('XPMenu.btnNext', 'onRelease', 'Next') +
                        handler('levelUpMenu.btnNext', 'onRelease', 'Next') + ['stop']}
    return m.desc([frame])


MOVIES = {'VYREload': loading, 'VYREDebriefingMenu': debriefing, 'VYREhud': hud_movie.hud,
          'VYREigm': pause_movie.movie, 'VYREmenu': frontend_movie.build}


def write(writer, out, name, desc):
    # Pictures named from the description's folder (swf_writer reads them from there):
    # two build trees then write the same description.
    for character in desc['characters']:
        if 'png' in character:
            character['png'] = os.path.relpath(character['png'], out)
    path = os.path.join(out, name + '.json')
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8') as f:
        json.dump(desc, f, indent=1)
    os.replace(tmp, path)
    subprocess.run([sys.executable, writer, path, os.path.join(out, name + '.swf')], check=True)


def main(argv):
    command_help(__doc__, argv, 2)
    writer = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'swf_writer')
    if '--writer' in argv:
        at = argv.index('--writer')
        writer = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    out, names = argv[0], argv[1:]
    unknown = [n for n in names if n not in MOVIES]
    if unknown:
        sys.exit(f'make_movies: no movie {", ".join(unknown)} (the movies: {", ".join(MOVIES)})')
    os.makedirs(out, exist_ok=True)
    for name in names:
        write(writer, out, name, MOVIES[name]())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
