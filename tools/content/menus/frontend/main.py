"""The main menu "MainMenu": eight screens to open and the quit button, whose
answer comes back through the question dialog. It stays drawn under dialogs."""
from .common import full_screen
from ..kit import place

BUTTONS = [  # name, label, commands
    ('btnPlay', 'Play', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'levelSelection')]),
    ('btnProfile', 'Profile', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'ProfileMenu')]),
    ('btnOptions', 'Options', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'Option')]),
    ('btnAchievements', 'Achievements', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'achievMenu')]),
    ('btnInfo', 'Information', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'Info')]),
    ('btnMultiplayer', 'Multiplayer', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'MultiplayerMenu')]),
    ('btnIGP', 'More games', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'IGPMenu')]),
    ('btnShare', 'Share', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'QuestionMenu2')]),
    ('btnExit', 'Quit', [('PlaySound', 'sfx_menu_back'), ('OnRelease', 'btnExit')]),
]
# Where each button's top-left corner is: two columns.
LEFT, RIGHT, TOP, STEP = 150, 430, 100, 66


def position(k):
    return (LEFT, TOP + k * STEP) if k < 5 else (RIGHT, TOP + (k - 5) * STEP)


def add_states(m):
    places = [place(k + 1, m.button(label, commands, text_name='txtLabel'), name, *position(k))
              for k, (name, label, commands) in enumerate(BUTTONS)]
    return {'MainMenu': full_screen(m, 'VYRE', places, covered=True)}
