"""What the front-end screens share: the full-screen state clip, and the Back
and Next buttons at fixed places (scripted runs tap them there: Back's centre
is (130, 434), Next's (670, 434))."""
from ..kit import BUTTON, H, W, place, renumber

BACKDROP = '#0d1b29'
BACK_AT = (20, 410)
NEXT_AT = (560, 410)


def full_screen(m, title, children, covered=False, picture='menu_backdrop.png'):
    """A menu-state clip over the whole screen: an opaque backdrop (the
    picture), a title field "title" and the children (their depths follow)."""
    places = [place(1, m.backdrop(picture, BACKDROP), 'backdrop'),
              place(2, m.rect(W, 4, BUTTON), None, 0, 60),
              place(3, m.field(W, 40, 28, title), 'title', 0, 14)]
    return m.state(places + renumber(children, 4), covered)


def back(m, commands=(('PlaySound', 'sfx_menu_back'), ('PopMenu', '')), depth=1, name='btnBack', label='Back'):
    return place(depth, m.button(label, list(commands)), name, *BACK_AT)


def next_button(m, commands, depth=1, name='btnNext', label='Next'):
    return place(depth, m.button(label, list(commands)), name, *NEXT_AT)


def stub(m, title, next_commands=None, covered=False):
    """A screen still to be drawn: its title, Back, and Next when given."""
    children = [back(m)]
    if next_commands:
        children.append(next_button(m, next_commands))
    return full_screen(m, title, children, covered)
