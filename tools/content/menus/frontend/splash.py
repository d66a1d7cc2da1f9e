"""The splash state "btnSplashMenu": the game draws the splash picture under
it; a tap anywhere asks for the main menu. "loading" shows while inputs are
blocked, "copyright" and the menu bar "mmbar" once they are taken."""
from ..kit import ACCENT, H, W, label_top, place


def add_states(m):
    loading = m.sprite([place(1, m.field(300, 30, 20, 'Loading...'), 'txtLoading')])
    copyright_ = m.sprite([place(1, m.field(W, 24, 14, ''), 'txtCopyright')])
    bar = m.sprite([place(1, m.rect(W, 44, '#000000aa')),
                    place(2, m.field(W, 30, 22, 'TAP TO START'), 'text', 0, label_top(44, 22)),
                    place(3, m.rect(W, 2, ACCENT))])
    # The state's clip is a button as a whole ("btn"): a tap anywhere on it.
    tap = m.rect(W, H, '#00000001')
    return {'btnSplashMenu': m.state([place(1, tap),
                                      place(2, bar, 'mmbar', 0, 390),
                                      place(3, copyright_, 'copyright', 0, 446),
                                      place(4, loading, 'loading', 250, 400)],
                                     commands=[('PlaySound', 'sfx_menu_select'), ('PushMenu', 'MainMenu')])}
