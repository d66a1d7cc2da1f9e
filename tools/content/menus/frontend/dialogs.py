"""The shared dialogs drawn over the screen that opened them: the yes/no
question "QuestionMenu", the alert "AlertMenu", the share question
"QuestionMenu2", the waiting notice; and the small states that only run the
common commands ("back_next", "Arrows", "SCROLL_UPDOWN")."""
from .common import BACKDROP, back, next_button
from ..kit import BUTTON, H, PANEL_SOLID, W, place

# Tall enough to cover the main menu's lowest row (down to 412), which stays drawn under it.
DIALOG_W, DIALOG_H = 640, 330
DIALOG_X, DIALOG_Y = (W - DIALOG_W) // 2, 90
# Centres of the answer buttons, for scripted runs.
YES_AT, NO_AT = (DIALOG_X + 60, DIALOG_Y + 220), (DIALOG_X + 360, DIALOG_Y + 220)


def cover(m):
    """The whole screen, opaque, under a dialog's panel: the screen under a
    dialog stays drawn, and its buttons beside a narrower panel stood out as
    if they still answered."""
    edge = m.add({'type': 'shape', 'lines': [{'width': 2, 'color': BUTTON}],
                  'paths': [{'line': 1, 'rect': [DIALOG_X - 1, DIALOG_Y - 1, DIALOG_W + 2, DIALOG_H + 2]}]})
    return [place(1, m.rect(W, H, BACKDROP), 'cover'), place(2, edge)]


def over_cover(m, places):
    """A dialog state: the cover, then the places (their depths follow)."""
    under = cover(m)
    return m.state(under + [dict(p, depth=p['depth'] + len(under)) for p in places])


def question(m, yes, no):
    """A container clip with the question "text" and the two buttons."""
    # Opaque: the screen under a dialog stays drawn, and its buttons showed through.
    return m.sprite([place(1, m.rect(DIALOG_W, DIALOG_H, PANEL_SOLID)),
                     place(2, m.field(DIALOG_W - 40, 150, 22, '', multiline=True), 'text', 20, 40),
                     place(3, m.button('Yes', yes), 'btnYes', YES_AT[0] - DIALOG_X, YES_AT[1] - DIALOG_Y),
                     place(4, m.button('No', no), 'btnNo', NO_AT[0] - DIALOG_X, NO_AT[1] - DIALOG_Y)])


def add_states(m):
    ask = question(m, [('PlaySound', 'sfx_menu_select'), ('OnRelease', 'YES')],
                   [('PlaySound', 'sfx_menu_back'), ('OnRelease', 'NO')])
    share = question(m, [('PlaySound', 'sfx_menu_select'), ('OnRelease', 'btnYes')],
                     [('PlaySound', 'sfx_menu_back'), ('OnRelease', 'btnNo')])
    message = m.text_clip(DIALOG_W - 40, 150, 22, '', multiline=True)
    alert = over_cover(m, [place(1, m.rect(DIALOG_W, DIALOG_H, PANEL_SOLID), None, DIALOG_X, DIALOG_Y),
                     place(2, message, 'AlertMessage', DIALOG_X + 20, DIALOG_Y + 40),
                     place(3, m.button('OK', [('PlaySound', 'sfx_menu_select'), ('OnRelease', 'btnAlertOk')]),
                           'btnAlertOk', (W - 220) // 2, DIALOG_Y + 220)])
    waiting = m.state(cover(m)[:1] + [place(2, m.rect(DIALOG_W, 120, PANEL_SOLID), None, DIALOG_X, 180),
                       place(3, m.text_clip(DIALOG_W, 40, 24, 'Please wait...'), 'mcText', DIALOG_X, 220)])
    back_next = m.state([back(m), next_button(m, [('PlaySound', 'sfx_menu_select')], depth=2)])
    arrows = m.state([place(1, m.button('<', [('PlaySound', 'sfx_menu_browse')], 60, 60), 'btnLeft', 10, 210),
                      place(2, m.button('>', [('PlaySound', 'sfx_menu_browse')], 60, 60), 'btnRight', 730, 210)])
    scroll = m.state([place(1, m.button('^', [('PlaySound', 'sfx_menu_browse')], 60, 60), 'btnUp', 730, 80),
                      place(2, m.button('v', [('PlaySound', 'sfx_menu_browse')], 60, 60), 'btnDown', 730, 340)])
    return {
        'QuestionMenu': over_cover(m, [place(1, ask, 'container', DIALOG_X, DIALOG_Y)]),
        'AlertMenu': alert,
        'QuestionMenu2': over_cover(m, [place(1, share, 'container', DIALOG_X, DIALOG_Y)]),
        'waitingMenu': waiting,
        'back_next': back_next,
        'Arrows': arrows,
        'SCROLL_UPDOWN': scroll,
    }
