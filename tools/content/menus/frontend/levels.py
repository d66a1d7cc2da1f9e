"""Level selection "levelSelection" (the 14 missions as cards under the
selector bar, the selected mission's name, place, short briefing and picture),
the briefing "levelBriefing" (the long briefing typed out by the game; Next
goes on to the hangar) and the objectives "levelObjectives".

The mission pictures are the PNG files mission_00.png ... mission_13.png of the
folder named by the environment variable VYRE_MISSION_PICTURES (drawn from each
mission's land and units, mission_pictures.py), on the cards and beside the
selected mission's texts; without it each picture is a plain colour."""
import os

from .carousel import CARD_H, CARD_W, SELECTOR_X, card, frames_of, next_button, selector, slider
from .common import back, full_screen, stub
from ..kit import ACCENT, PANEL, W, place, renumber

MISSIONS = 14
STRIP_TOP = 325
PICTURE_W, PICTURE_H = 240, 135
# The pictures' own width (the loading screen shows them whole).
SOURCE_W = 360


def picture_bitmaps(m):
    """The missions' pictures as bitmaps (mission_NN.png of the folder
    VYRE_MISSION_PICTURES) and their width; without the folder, plain colours."""
    folder = os.environ.get('VYRE_MISSION_PICTURES')
    bitmaps = []
    for k in range(MISSIONS):
        if folder:
            bitmaps.append(m.add({'type': 'bitmap', 'png': os.path.join(folder, f'mission_{k:02d}.png'), 'alpha': False}))
        else:
            bitmaps.append(m.add({'type': 'bitmap', 'width': 8, 'height': 8, 'solid': '#%02x6080' % (k * 18),
                                  'alpha': False}))
    return bitmaps, (SOURCE_W if folder else 8)


def picture_shape(m, bitmap, source_w, w, h):
    """A w x h rectangle filled with the picture scaled to width w."""
    return m.add({'type': 'shape', 'fills': [{'bitmap': bitmap, 'matrix': {'scale': w / source_w}, 'smooth': True}],
                  'paths': [{'fill': 1, 'rect': [0, 0, w, h]}]})


def pictures(m, bitmaps, source_w):
    return frames_of(m, [picture_shape(m, b, source_w, PICTURE_W, PICTURE_H) for b in bitmaps])


def mission_card(m, k, bitmap, source_w):
    """Mission k's card: its picture across the card, its number on a dark
    band at the top."""
    # Filling the card's height, its sides cut (the picture is wider than the card).
    scale = CARD_H / (source_w * PICTURE_H / PICTURE_W)
    thumb = m.add({'type': 'shape', 'fills': [{'bitmap': bitmap, 'smooth': True, 'matrix': {
        'scale': scale, 'x': (CARD_W - source_w * scale) / 2, 'y': 0}}], 'paths': [{'fill': 1, 'rect': [0, 0, CARD_W, CARD_H]}]})
    band = m.rect(CARD_W, 30, '#0b1520b0')
    return card(m, f'{k + 1:02d}', extra=[place(3, thumb), place(4, band)])


MAP_SIZE = 180


def maps(m):
    """A clip with a frame per mission: its map (map_NN.png of the folder
    VYRE_MISSION_PICTURES: its area with its objectives marked,
    mission_pictures.py); without it, a plain square."""
    folder = os.environ.get('VYRE_MISSION_PICTURES')
    chars = []
    for k in range(MISSIONS):
        path = os.path.join(folder, f'map_{k:02d}.png') if folder else None
        if path and os.path.exists(path):
            bitmap = m.add({'type': 'bitmap', 'png': path, 'alpha': False})
            chars.append(m.add({'type': 'shape', 'fills': [{'bitmap': bitmap}],
                                'paths': [{'fill': 1, 'rect': [0, 0, MAP_SIZE, MAP_SIZE]}]}))
        else:
            chars.append(m.rect(MAP_SIZE, MAP_SIZE, '#1e3a50'))
    return frames_of(m, chars)


def add_states(m):
    bitmaps, source_w = picture_bitmaps(m)
    cards = [mission_card(m, k, b, source_w) for k, b in enumerate(bitmaps)]
    info = m.sprite(renumber([
        place(0, m.rect(500, 150, PANEL), None, -10, -10),
        place(0, pictures(m, bitmaps, source_w), 'mcImage'),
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
    # The typed briefing at the left, the mission's objectives under it and
    # its map at the right, each on a dimmed pane over the backdrop.
    briefing_text = m.sprite(renumber([
        place(0, m.rect(520, 200, PANEL), None, -10, -8),
        place(0, m.text_clip(500, 30, 22, '', align='left'), 'mcTextMission', 0, 0),
        place(0, m.text_clip(500, 24, 16, '', align='left'), 'mcTextLocation', 0, 32),
        place(0, m.text_clip(500, 130, 16, '', align='left', multiline=True), 'textBriefing', 0, 60),
        place(0, m.rect(520, 120, PANEL), None, -10, 202),
        place(0, m.rect(4, 22, ACCENT), None, 0, 212),
        place(0, m.text_clip(480, 24, 18, 'OBJECTIVES', align='left'), 'mcObjectivesTitle', 12, 210),
        place(0, m.text_clip(490, 84, 15, '', align='left', multiline=True), 'mcObjectives', 10, 234),
        place(0, m.rect(MAP_SIZE + 16, MAP_SIZE + 16, PANEL), None, 532, -8),
        place(0, maps(m), 'mcMap', 540, 0)]))
    briefing = [
        place(0, m.sprite([place(1, m.text_clip(W, 80, 28, '', multiline=True), 'mcTopInfo', 0, 14)]), 'topInfo'),
        place(0, briefing_text, 'mcMissionBriefing', 40, 82),
        back(m),
        place(0, m.button('Next', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'HangarMenu')]), 'btnNext',
              560, 410),
    ]
    return {
        'levelSelection': full_screen(m, '', renumber(selection)),
        'levelBriefing': full_screen(m, '', renumber(briefing)),
        'levelObjectives': stub(m, 'OBJECTIVES'),
    }
