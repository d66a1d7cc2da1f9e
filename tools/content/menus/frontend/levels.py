"""Level selection "levelSelection" (the 14 missions as cards under the
selector bar, the selected mission's name, place, short briefing and picture),
the briefing "levelBriefing" (the long briefing typed out by the game; Next
goes on to the hangar) and the objectives "levelObjectives".

The mission pictures are the PNG files mission_00.png ... mission_13.png of the
folder named by the environment variable VYRE_MISSION_PICTURES (drawn by
ImageMagick, make_pictures.sh); without it each picture is a plain colour."""
import os

from carousel import CARD_H, SELECTOR_X, card, frames_of, next_button, selector, slider
from common import back, full_screen, stub
from kit import PANEL, W, place, renumber

MISSIONS = 14
STRIP_TOP = 325
PICTURE_W, PICTURE_H = 240, 135


def pictures(m):
    folder = os.environ.get('VYRE_MISSION_PICTURES')
    chars = []
    for k in range(MISSIONS):
        if folder:
            bitmap = m.add({'type': 'bitmap', 'png': os.path.join(folder, f'mission_{k:02d}.png'), 'alpha': False})
        else:
            bitmap = m.add({'type': 'bitmap', 'width': 8, 'height': 8, 'solid': '#%02x6080' % (k * 18), 'alpha': False})
        scale = 1 if folder else PICTURE_W / 8
        chars.append(m.add({'type': 'shape', 'fills': [{'bitmap': bitmap, 'matrix': {'scale': scale}}],
                            'paths': [{'fill': 1, 'rect': [0, 0, PICTURE_W, PICTURE_H]}]}))
    return frames_of(m, chars)


def add_states(m):
    cards = [card(m, f'{k + 1:02d}') for k in range(MISSIONS)]
    info = m.sprite(renumber([
        place(0, m.rect(500, 150, PANEL), None, -10, -10),
        place(0, pictures(m), 'mcImage'),
        place(0, m.text_clip(230, 30, 22, '', align='left'), 'mcTextMission', 250, 0),
        place(0, m.text_clip(230, 24, 16, '', align='left'), 'mcTextLocation', 250, 32),
        place(0, m.text_clip(230, 80, 14, '', align='left', multiline=True), 'mcTextBriefing', 250, 58)]))
    # The game ends the mission title with a line break: in a one-line field the
    # player would centre both lines on the first one's place, lifting the title
    # out of sight; in a multiline one the empty line goes below.
    top = m.sprite([place(1, m.text_clip(W, 80, 28, '', multiline=True), 'mcTopInfo', 0, 14)])
    selection = [
        place(0, top, 'topInfo'),
        place(0, info, 'mcMissionInfo', 150, 110),
        place(0, m.field(10, 10, 10, ''), 'textLocation', -100, -100),
        place(0, m.rect(W, CARD_H + 14, '#0d1b29aa'), None, 0, STRIP_TOP - 7),
        place(0, slider(m, cards), 'mcSlider', SELECTOR_X, STRIP_TOP),
        selector(m, STRIP_TOP),
        back(m),
        next_button(m, [('Next', '')]),
    ]
    briefing_text = m.sprite(renumber([
        place(0, m.text_clip(230, 30, 22, '', align='left'), 'mcTextMission', 0, 0),
        place(0, m.text_clip(230, 24, 16, '', align='left'), 'mcTextLocation', 0, 32),
        place(0, m.text_clip(720, 250, 16, '', align='left', multiline=True), 'textBriefing', 0, 70)]))
    briefing = [
        place(0, m.sprite([place(1, m.text_clip(W, 80, 28, '', multiline=True), 'mcTopInfo', 0, 14)]), 'topInfo'),
        place(0, briefing_text, 'mcMissionBriefing', 40, 74),
        back(m),
        place(0, m.button('Next', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'HangarMenu')]), 'btnNext',
              560, 410),
    ]
    return {
        'levelSelection': full_screen(m, '', renumber(selection)),
        'levelBriefing': full_screen(m, '', renumber(briefing)),
        'levelObjectives': stub(m, 'OBJECTIVES'),
    }
