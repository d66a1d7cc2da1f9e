"""The options screen "Option" (tabs for sound, controls, advanced and language,
each with its board drawn by ../option_boards.py; the on/off switches send
"switch" with the option's word; the three bars are dragged through the game's
touch rectangles) and the initial settings "initialSettings"."""
from .common import back, full_screen, next_button
from ..kit import label_top, place
from ..option_boards import tabs_and_boards


def add_states(m):
    tabs = tabs_and_boards(m)
    # Each row's label at the left, its choices at the right (as on the options' boards).
    init = m.sprite([
        place(1, m.field(190, 30, 20, 'Controls', 'left'), 'txtControls', 0, label_top(48, 20)),
        place(2, m.button('Tilt', [('SwitchControl', 'accelerometer')], selected_frame=True), 'btnAccelerometer', 200, 0),
        place(3, m.button('Joystick', [('SwitchControl', 'joystick')], selected_frame=True), 'btnJoystick', 440, 0),
        place(4, m.field(190, 30, 20, 'Subtitles', 'left'), 'txtSubtitles', 0, 90 + label_top(48, 20)),
        place(5, m.button('', [('SwitchSubs', '')]), 'mcOn_OffSubtitles', 200, 90)])
    return {
        'Option': full_screen(m, 'OPTIONS', tabs + [back(m, depth=9)]),
        'initialSettings': full_screen(m, 'SETTINGS', [
            place(1, init, 'initSettings', 70, 140),
            next_button(m, [('PlaySound', 'sfx_menu_select'), ('Next', '')], depth=2)]),
    }
