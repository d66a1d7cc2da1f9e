"""The weapon packs "WeaponsPacksMenu": the aircraft's three packs as cards
(frame = the pack's type) under the selector bar, the selected pack's name
and its four weapons with their ammunition and slot icons (frame = weapon
type), drawn over the game's 3D hangar like the hangar screen."""
from carousel import CARD_H, SELECTOR_X, frames_of, named_card, next_button, selector, slider
from common import back
from kit import PANEL, W, label_top, place, renumber

# The card's field for each pack type (its frame), which the string table fills.
PACK_TYPES = [('txtAirToAir', 'Air-to-air'), ('txtAirToGround', 'Air-to-ground'), ('txtBalanced', 'Balanced')]
# Slot icon colours by weapon type: none, standard, multi-air, multi-ground,
# long range, bomb, flares.
ICON_COLOURS = ['#00000000', '#e0e4e8', '#4a9ee0', '#7cc060', '#e0a040', '#c05050', '#f0d060']
ROWS = ['mcWeaponJoint', 'mcWeaponFlares', 'mcWeaponSpecialLeft', 'mcWeaponSpecialRight']
STRIP_TOP = 325


def slot_icon(m):
    shapes = []
    for k, colour in enumerate(ICON_COLOURS):
        if k == 5:  # a bomb: round
            shapes.append(m.add({'type': 'shape', 'fills': [colour], 'paths': [{'fill': 1, 'circle': [12, 12, 10]}]}))
        else:
            shapes.append(m.rect(24, 24 if k != 6 else 12, colour, 0, 0 if k != 6 else 6))
    return frames_of(m, shapes)


def add_states(m):
    cards = [named_card(m, PACK_TYPES) for _ in range(3)]
    rows, box = [], []
    for k, name in enumerate(ROWS):
        y = 160 + k * 34 + label_top(24, 18)  # level with the slot icon
        rows += [place(0, m.text_clip(200, 26, 18, '', align='left'), name, 70, y),
                 place(0, m.text_clip(70, 26, 18, '', align='right'), name + 'Ammo', 270, y)]
        box.append(place(k + 1, slot_icon(m), f'mcSlotIcon{k}', 0, k * 34))
    children = [
        place(0, m.rect(W, 60, PANEL), 'mcTopBar'),
        place(0, m.field(W, 40, 28, 'WEAPON PACKS'), 'title', 0, 14),
        place(0, m.text_clip(360, 36, 26, '', align='left'), 'mcAircraftName', 20, 70),
        place(0, m.text_clip(360, 30, 22, '', align='left'), 'mcWpackName', 30, 110),
        place(0, m.rect(340, 150, PANEL), None, 20, 150),
        place(0, m.sprite(box), 'weaponsBox1', 30, 160),
    ] + rows + [
        place(0, m.sprite([place(1, m.rect(200, 40, '#000000aa')), place(2, m.field(200, 30, 20, 'Loading...'), 'text', 0, label_top(40, 20))]),
              'mcLoading', 300, 220),
        place(0, m.rect(W, CARD_H + 14, '#0d1b29aa'), 'mcStrip', 0, STRIP_TOP - 7),
        place(0, slider(m, cards), 'mcSlider', SELECTOR_X, STRIP_TOP),
        selector(m, STRIP_TOP),
        back(m, (('PlaySound', 'sfx_menu_back'), ('PopMenu', ''))),
        next_button(m, [('Next', '')]),
    ]
    return {'WeaponsPacksMenu': m.state(renumber(children))}
