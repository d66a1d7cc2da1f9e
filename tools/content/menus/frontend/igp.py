"""The cross-promotion screen "IGPMenu": the "More_Games" heading and one
button per product ("btnGame1" to "btnGame6"), each sending "Download" with
its own name."""
from .common import back, full_screen
from ..kit import place, renumber

PRODUCTS = ['Sky Patrol', 'Deep Current', 'Rally Dust', 'Orbit Miner', 'Harbor Tycoon', 'Word Hive']


def add_states(m):
    places = [place(0, m.text_clip(800, 34, 24, ''), 'More_Games', 0, 74)]
    for k, title in enumerate(PRODUCTS):
        x, y = (150 if k < 3 else 430), 130 + (k % 3) * 70
        name = f'btnGame{k + 1}'
        places.append(place(0, m.button(title, [('PlaySound', 'sfx_menu_select'), ('Download', name)]), name, x, y))
    return {'IGPMenu': full_screen(m, 'MORE GAMES', renumber(places + [back(m)]))}
