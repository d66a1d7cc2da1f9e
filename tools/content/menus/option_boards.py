"""The options screen's tab boards, shared by the front-end movie's "Option" and
the pause movie's "Option" (which has no language tab): the sound board
("soundBoardIn": effects and music bars, voices and subtitles switches), the
control board ("controlBoardIn.controlScroll": inverted axes, the sensitivity
bar, the control scheme), the advanced board ("AdvancedBoardIn": automatic
targeting, re-orientation, bloom) and the language board ("languageBoardIn":
one flag button per language sending "ChangeLanguage").

The bars have 101 frames (one per percent) and a pointer "btnPercentPointer2"
at their left edge; the game's touch rectangles for them are fixed screen
bands (effects y 125-190, music 230-290, sensitivity 170-235), so a screen
places the boards at (BOARD_X, BOARD_Y) to keep the bars in those bands."""
from .kit import ACCENT, PANEL, label_top, place

BOARD_X, BOARD_Y = 240, 80
BAR_W = 120
# The tab buttons: a column from (TAB_X, TAB_Y).
TAB_X, TAB_Y, TAB_W, TAB_H, TAB_STEP = 20, 90, 200, 48, 60
# Each language by its own name, the same in every language.
LANGUAGES = [('EN', 'English', 'EN'), ('ES', 'Español', 'ES'), ('IT', 'Italiano', 'IT'), ('DE', 'Deutsch', 'DE'),
             ('JP', '日本語', 'JA'), ('FR', 'Français', 'FR')]
TABS = [('btnSound', 'Sound', 'soundBoard'), ('btnControl', 'Controls', 'controlBoard'),
        ('btnAdvanced', 'Advanced', 'advancedBoard'), ('btnLanguage', 'Language', 'languageBoard')]


def bar(m):
    """101 frames, frame n filled to n percent; the pointer at the left edge."""
    frames = [{'place': [place(1, m.rect(BAR_W, 40, '#0b1620')), place(2, m.rect(1, 40, ACCENT)),
                         place(3, m.rect(10, 40, '#ffffff44'), 'btnPercentPointer2')], 'actions': ['stop']}]
    for n in range(1, 101):
        frames.append({'remove': [2], 'place': [place(2, m.rect(round(BAR_W * n / 100), 40, ACCENT))]})
    frames[-1]['actions'] = ['stop']
    return m.add({'type': 'sprite', 'frames': frames})


# The sound board's rows: the effects bar's top (its touch band is screen y
# 125-190 and the board lies at BOARD_Y) and the step to the music bar (band
# 230-290), the voices and the subtitles.
SOUND_TOP, SOUND_STEP = 62, 84

# Where a label beside a switch (44 high) or a bar (40 high) goes below the
# control's top, level with the control's own text.
SWITCH_LABEL = label_top(44, 20)
BAR_LABEL = label_top(40, 20)


def switch(m, word, w=160):
    """An on/off button: its "text" shows the state, a release sends "switch"."""
    return m.button('', [('switch', word)], w, 44)


def rows(m, items, x_label=10, x_value=300, top=10, step=55):
    """(label, name, char) rows: a label field "txt" + name and the named
    character (the game's string table fills the labels by their paths)."""
    out = []
    for k, (label, name, char) in enumerate(items):
        out += [place(2 * k + 1, m.field(280, 30, 20, label, 'left'), label_name(name), x_label,
                      top + k * step + SWITCH_LABEL),
                place(2 * k + 2, char, name, x_value, top + k * step)]
    return out


def label_name(name):
    """The label field beside the control "mcOn_OffX" is "txtX"."""
    return 'txt' + name.replace('mcOn_Off', '').replace('mc', '')


def board(m, inner_name, inner_places, tab, h=320, tab_x=TAB_X):
    """A tab's board; it also outlines its tab button (the column at tab_x) and
    joins it to the panel, so that the tab whose board shows is marked."""
    inner = m.sprite(inner_places)
    x, y = tab_x - BOARD_X, TAB_Y + TAB_STEP * tab - BOARD_Y
    mark = m.add({'type': 'shape', 'fills': [ACCENT], 'paths': [
        {'fill': 1, 'rect': [x - 4, y - 4, TAB_W + 8, 4]}, {'fill': 1, 'rect': [x - 4, y + TAB_H, TAB_W + 8, 4]},
        {'fill': 1, 'rect': [x - 4, y, 4, TAB_H]}, {'fill': 1, 'rect': [x + TAB_W, y, 4, TAB_H]},
        {'fill': 1, 'rect': [x + TAB_W + 4, y + TAB_H // 2 - 3, -(x + TAB_W + 4), 6]}]})
    return m.sprite([place(1, m.rect(540, h, PANEL)), place(2, inner, inner_name), place(3, mark, 'mcTabMark')])


def tabs_and_boards(m, languages=True, first_depth=1, tab_x=TAB_X):
    """The tab buttons (a column at x tab_x, 20 by default, from y 90) and then
    their boards, as places from first_depth on; without languages the
    language tab and board are left out."""
    sliders = bar(m)
    # The four rows SOUND_STEP apart, the bars inside the game's touch bands;
    # the game writes the percentages in a bright green: the clips' colour
    # transform softens it to a pale mint that reads on the panel.
    y = [SOUND_TOP + SOUND_STEP * k for k in range(4)]
    soft = {'mult': [0, 0.6, 0.8, 1], 'add': [170, 80, 150, 0]}
    sound = board(m, 'soundBoardIn', [
        place(1, m.field(130, 30, 20, 'Effects', 'left'), 'txtEffects', 10, y[0] + BAR_LABEL),
        place(2, sliders, 'barSFX', 150, y[0]),
        dict(place(3, m.text_clip(100, 30, 20, '', html=True), 'mcPercent4', 290, y[0] + BAR_LABEL), cxform=soft),
        place(4, m.field(130, 30, 20, 'Music', 'left'), 'txtMusic', 10, y[1] + BAR_LABEL),
        place(5, sliders, 'barMusic', 150, y[1]),
        dict(place(6, m.text_clip(100, 30, 20, '', html=True), 'mcPercent5', 290, y[1] + BAR_LABEL), cxform=soft),
        place(7, m.field(130, 30, 20, 'Voices', 'left'), 'txtVoices', 10, y[2] + SWITCH_LABEL - 2),
        place(8, switch(m, 'voices'), 'mcOn_OffVoices', 150, y[2] - 2),
        place(9, m.field(130, 30, 20, 'Subtitles', 'left'), 'txtSubtitles', 10, y[3] + SWITCH_LABEL - 2),
        place(10, switch(m, 'subs'), 'mcOn_OffSubtitles', 150, y[3] - 2)], 0, h=370, tab_x=tab_x)
    scroll = m.sprite(rows(m, [('Invert X', 'mcOn_OffX', switch(m, 'AxisX')),
                               ('Invert Y', 'mcOn_OffY', switch(m, 'AxisY'))]) + [
        # The sensitivity's label at the left like every row's, its value right of the bar.
        # One size down: the longest translation (German) would touch the bar.
        place(5, m.field(136, 30, 18, 'Sensitivity', 'left'), 'txtSensitivity', 10, 110 + BAR_LABEL + 1),
        place(6, sliders, 'barAccel', 150, 110),
        place(7, m.text_clip(100, 30, 20, '', 'left'), 'mcSesibility', 290, 110 + BAR_LABEL),
        place(8, m.field(140, 30, 20, 'Controls', 'left'), 'txtControls', 10, 165 + SWITCH_LABEL),
        place(9, switch(m, 'control', 220), 'mcControlSwitch', 150, 165)])
    control = board(m, 'controlBoardIn', [place(1, scroll, 'controlScroll', 0, 0)], 1, tab_x=tab_x)
    bloom = m.sprite(rows(m, [('Bloom', 'mcOn_OffBloom', switch(m, 'Bloom'))], top=0))
    advanced = board(m, 'AdvancedBoardIn', rows(m, [
        ('Automatic targeting', 'mcOn_OffTargeting', switch(m, 'AutoT')),
        ('Re-orientation', 'mcOn_OffReorientation', switch(m, 'ReOrientation'))]) + [
        place(5, bloom, 'bloomOption', 0, 120)], 2, tab_x=tab_x)
    chars = {'soundBoard': sound, 'controlBoard': control, 'advancedBoard': advanced}
    if languages:
        flags = [place(k + 1, m.button(label, [('ChangeLanguage', code)], 220, 44, selected_frame=True),
                       f'btnFlagIcon{suffix}', 20 + 270 * (k % 2), 20 + 60 * (k // 2))
                 for k, (suffix, label, code) in enumerate(LANGUAGES)]
        chars['languageBoard'] = board(m, 'languageBoardIn', flags, 3, tab_x=tab_x)
    tabs = [t for t in TABS if t[2] in chars]
    buttons = [place(first_depth + k,
                     m.button(label, [('PlaySound', 'sfx_menu_browse'), ('ChangeOption', name)], TAB_W, TAB_H),
                     name, tab_x, TAB_Y + TAB_STEP * k)
               for k, (name, label, _) in enumerate(tabs)]
    boards = [place(first_depth + len(tabs) + k, chars[board_name], board_name, BOARD_X, BOARD_Y)
              for k, (_, _, board_name) in enumerate(tabs)]
    return buttons + boards
