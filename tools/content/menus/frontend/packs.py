"""The weapon packs "WeaponsPacksMenu": the aircraft's three packs as cards
(frame = the pack's type) under the selector bar, each showing the weapons its
pack carries as a row of slot icons under its name ("mcPackWeapon0" to 3, frame
= weapon type, the game packs them to the left), the selected pack's name and
its four weapons with their ammunition and slot icons (frame = weapon type),
drawn over the game's 3D hangar like the hangar screen."""
from .carousel import CARD_H, CARD_W, SELECTOR_X, frames_of, named_card, next_button, selector, slider
from .common import back
from ..kit import PANEL, W, label_top, place, renumber

# The card's field for each pack type (its frame), which the string table fills.
PACK_TYPES = [('txtAirToAir', 'Air-to-air'), ('txtAirToGround', 'Air-to-ground'), ('txtBalanced', 'Balanced')]
# Slot icon colours by weapon type: none, standard, multi-air, multi-ground,
# long range, bomb, flares.
ICON_COLOURS = ['#00000000', '#f0a020', '#4a9ee0', '#7cc060', '#e0a040', '#c05050', '#f0d060']
ROWS = ['mcWeaponJoint', 'mcWeaponFlares', 'mcWeaponSpecialLeft', 'mcWeaponSpecialRight']
STRIP_TOP = 325


def missile(x, y, k, length=1.0):
    """A missile nose up, k pixels to a unit, its nose at (x, y)."""
    n = 10 * length
    pts = [(0, 0), (1.5, 3), (1.5, n), (3.5, n + 3), (1.5, n + 2), (-1.5, n + 2), (-3.5, n + 3), (-1.5, n), (-1.5, 3)]
    return {'polygon': [[x + k * px, y + k * py] for px, py in pts]}


def slot_icon(m):
    """Frame = weapon type's icon in a 24 x 24 box: none, a missile, three small
    missiles (several air targets), a missile over the ground, a long
    missile, a bomb, flares; each in its type's colour on a dark tile."""
    tile = m.rect(24, 24, '#0b1520')
    paths = [
        [],
        [missile(12, 2, 1.5)],
        [missile(6, 5, 1.2), missile(12, 2, 1.2), missile(18, 5, 1.2)],
        [missile(12, 1, 1.3), {'rect': [3, 20, 18, 2]}],
        [missile(12, 1, 1.0, 1.7)],
        [{'d': 'M12 3 Q18 3 18 12 Q18 17 12 19 Q6 17 6 12 Q6 3 12 3 Z'},
         {'polygon': [[8, 23], [16, 23], [12, 18]]}],
        [{'circle': [7, 8, 3]}, {'circle': [15, 12, 3]}, {'circle': [9, 18, 2.5]}, {'circle': [18, 20, 2]}],
    ]
    shapes = []
    for k, colour in enumerate(ICON_COLOURS):
        if not paths[k]:
            shapes.append(m.rect(24, 24, colour))
            continue
        icon = m.add({'type': 'shape', 'fills': [colour], 'paths': [dict(p, fill=1) for p in paths[k]]})
        shapes.append(m.sprite([place(1, tile), place(2, icon)]))
    return frames_of(m, shapes)


# The pack's weapons lie at the right, clear of the aircraft in the middle.
PANEL_X, PANEL_Y = 490, 110
# A card's row of weapons: the slot icons at CARD_ICON pixels (of their 24),
# CARD_ICON_GAP apart, from CARD_ICON_TOP under the pack's name.
CARD_ICON, CARD_ICON_GAP, CARD_ICON_TOP = 22, 4, 27


def card_weapons(m):
    """The places of a card's four weapon icons, the row centred on the card."""
    icon = slot_icon(m)
    left = (CARD_W - 4 * CARD_ICON - 3 * CARD_ICON_GAP) // 2
    return [dict(place(k + 1, icon, f'mcPackWeapon{k}'),
                 matrix={'x': left + k * (CARD_ICON + CARD_ICON_GAP), 'y': CARD_ICON_TOP, 'scale': CARD_ICON / 24.0})
            for k in range(4)]


def add_states(m):
    cards = [named_card(m, PACK_TYPES, number=True, extra=card_weapons(m)) for _ in range(3)]
    rows, box = [], []
    for k, name in enumerate(ROWS):
        y = PANEL_Y + 50 + k * 34 + label_top(24, 18)  # level with the slot icon
        rows += [place(0, m.text_clip(190, 26, 18, '', align='left'), name, PANEL_X + 50, y),
                 place(0, m.text_clip(50, 26, 18, '', align='right'), name + 'Ammo', PANEL_X + 240, y)]
        box.append(place(k + 1, slot_icon(m), f'mcSlotIcon{k}', 0, k * 34))
    children = [
        place(0, m.rect(W, 60, PANEL), 'mcTopBar'),
        place(0, m.field(W, 40, 28, 'WEAPON PACKS'), 'title', 0, 14),
        place(0, m.text_clip(360, 36, 26, '', align='left'), 'mcAircraftName', 20, 70),
        place(0, m.rect(310, 190, PANEL), None, PANEL_X - 10, PANEL_Y),
        place(0, m.text_clip(310, 30, 22, '', align='left'), 'mcWpackName', PANEL_X, PANEL_Y + 8),
        place(0, m.sprite(box), 'weaponsBox1', PANEL_X + 10, PANEL_Y + 50),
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
