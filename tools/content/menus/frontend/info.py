"""The information screens: the hub "Info", six help pages "helpMenu", the
satellite hub "geoeyeMenu" with its three texts dragged by a finger ("geoeye",
"ikonos", "geoeyeAbout") and the credits "aboutVyre", which scroll by
themselves. The scrolled texts are tall fields the game fills; each scrolled
screen has "scrollUp" and "scrollDown" marks the game shows or hides."""
from .common import back, full_screen
from ..kit import ACCENT, place, renumber

SELECT = ('PlaySound', 'sfx_menu_select')
# The window the scrolled texts are seen through.
VIEW_X, VIEW_Y, VIEW_W, VIEW_H = 60, 80, 640, 320
HELP_PAGES = [
    'Tilt the phone to steer. Drag the speed knob on the right to change speed;'
    ' push it to the top for the afterburner.',
    'Tap the weapon button to fire the selected weapon. Missiles need a lock:'
    ' keep the target in front of you until the marker closes.',
    'Tap the flare button when a missile is locked on you. Flares are few:'
    ' use them when the alert sounds.',
    'The radar shows enemies in red and allies in blue. Follow the arrow to'
    ' your next objective.',
    'Missions grant experience for every target destroyed. New levels unlock'
    ' aircraft and weapon packs in the hangar.',
    'Pause the game to see the map of the mission, change the options or'
    ' go back to the last checkpoint.',
]


def arrows(m):
    up = m.add({'type': 'shape', 'fills': [ACCENT], 'paths': [{'fill': 1, 'polygon': [[0, 24], [20, 0], [40, 24]]}]})
    down = m.add({'type': 'shape', 'fills': [ACCENT], 'paths': [{'fill': 1, 'polygon': [[0, 0], [40, 0], [20, 24]]}]})
    return [place(0, m.sprite([place(1, up)]), 'scrollUp', 730, 90),
            place(0, m.sprite([place(1, down)]), 'scrollDown', 730, 370)]


def window(m, clip, name, y=VIEW_Y):
    """An unnamed clip showing the scrolled clip `name` (placed at y) through
    the window (a mask over it)."""
    mask = m.rect(VIEW_W, VIEW_H, '#ffffff', VIEW_X, VIEW_Y)
    return place(0, m.sprite([dict(place(1, mask), clip_depth=2), place(2, clip, name, VIEW_X, y)]))


def scroller(m, title, name, inner, height=1200):
    """A finger-scrolled screen: the clip `name` holds a field named `inner`
    (or is the field's clip itself when inner is "text")."""
    field = m.field(VIEW_W - 20, height, 20, '', align='left', multiline=True)
    if inner == 'text':
        clip = m.sprite([place(1, field, 'text')])
    else:
        clip = m.sprite([place(1, m.sprite([place(1, field, 'text')]), inner)])
    return full_screen(m, title, renumber([window(m, clip, name)] + arrows(m) + [back(m)]))


def add_states(m):
    hub = full_screen(m, 'INFORMATION', renumber([
        place(0, m.button('Help', [SELECT, ('PushMenu', 'helpMenu')]), 'btnHelp', 290, 100),
        place(0, m.button('Satellite pictures', [SELECT, ('PushMenu', 'geoeyeMenu')]), 'btnGeoeye', 290, 166),
        place(0, m.button('Credits', [SELECT, ('PushMenu', 'aboutVyre')]), 'btnAbout', 290, 232),
        place(0, m.button('Share', [SELECT, ('OpenUrl', '')]), 'btnShare', 290, 298),
        back(m)]))

    sections = [place(0, m.sprite([place(1, m.field(600, 240, 22, text, multiline=True), 'text')]),
                      f'helpSection{k + 1}', 100, 100) for k, text in enumerate(HELP_PAGES)]
    help_menu = full_screen(m, 'HELP', renumber(sections + [
        place(0, m.text_clip(200, 30, 20, ''), 'mcHelpPages', 300, 356),
        place(0, m.button('<', [('PlaySound', 'sfx_menu_browse'), ('PrevPage', '')], 60, 48), 'btnPrevPage', 220, 350),
        place(0, m.button('>', [('PlaySound', 'sfx_menu_browse'), ('NextPage', '')], 60, 48), 'btnNextPage', 520, 350),
        back(m)]))

    satellites = full_screen(m, 'SATELLITE PICTURES', renumber([
        place(0, m.button('GeoEye-1', [SELECT, ('PushMenu', 'geoeye')]), 'btnGeoeye1', 290, 120),
        place(0, m.button('IKONOS', [SELECT, ('PushMenu', 'ikonos')]), 'btnIkonos', 290, 186),
        place(0, m.button('About the pictures', [SELECT, ('PushMenu', 'geoeyeAbout')]), 'btnGeoeyeAbout', 290, 252),
        back(m)]))

    credits_field = m.field(VIEW_W, 5400, 20, '', multiline=True, html=True)
    # The credits start at the window's bottom: the game moves the scrolled clip
    # down to the text's first screen position and up from there, so the text's
    # offset in the clip counts twice (at the bottom itself it began a window
    # height below it, and the screen stayed empty for seconds).
    credits_clip = m.sprite([place(1, m.sprite([place(1, credits_field, 'text', 0, (VIEW_Y + VIEW_H) // 2)]),
                                   'mcGeoeyeAboutInfo')])
    # The names scroll over the night sky through a dimmed pane.
    pane = place(0, m.rect(VIEW_W + 40, VIEW_H + 20, '#02050acc'), None, VIEW_X - 20, VIEW_Y - 10)
    credits = full_screen(m, 'CREDITS', renumber([pane, window(m, credits_clip, 'aboutVyreScroll', 0)] + arrows(m) +
                                                 [back(m)]), picture='credits_backdrop.png')
    return {
        'Info': hub,
        'helpMenu': help_menu,
        'geoeyeMenu': satellites,
        'geoeye': scroller(m, 'GEOEYE-1', 'ikonosScroll', 'mcGeoeyeInfo'),
        'ikonos': scroller(m, 'IKONOS', 'ikonosScroll', 'mcIkonosInfo'),
        'geoeyeAbout': scroller(m, 'ABOUT THE PICTURES', 'geoeyeAboutScroll', 'text'),
        'aboutVyre': credits,
    }
