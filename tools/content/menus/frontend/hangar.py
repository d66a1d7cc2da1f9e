"""Screens of the hangar (placeholders: a title, Back, and Next where
the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'HangarMenu': stub(m, 'HANGAR', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'WeaponsPacksMenu')]),
    }
