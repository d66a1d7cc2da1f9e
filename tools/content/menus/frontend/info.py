"""Screens of the information screens (placeholders: a title, Back, and Next where
the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'Info': stub(m, 'INFORMATION'),
        'helpMenu': stub(m, 'HELP'),
        'geoeye': stub(m, 'GEOEYE-1'),
        'ikonos': stub(m, 'IKONOS'),
        'geoeyeMenu': stub(m, 'SATELLITES'),
        'geoeyeAbout': stub(m, 'ABOUT THE PICTURES'),
        'aboutVyre': stub(m, 'ABOUT'),
    }
