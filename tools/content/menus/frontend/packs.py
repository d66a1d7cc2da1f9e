"""Screens of the weapon packs (placeholders: a title, Back, and Next where
the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'WeaponsPacksMenu': stub(m, 'WEAPON PACKS', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'initialSettings')]),
    }
