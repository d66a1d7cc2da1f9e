"""Screens of cross-promotion (placeholders: a title, Back, and Next where
the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'IGPMenu': stub(m, 'MORE GAMES'),
    }
