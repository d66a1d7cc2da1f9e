"""The description of the front-end movie "VYREmenu.swf" (800 x 480) for
swf_writer, written by the movies command (../movies/make_movies.py).

The movie's main timeline holds the empty clips "BG" and "BGLines" and then one
named clip per menu state, in the order of STATES (read from the game's own list,
sources/game/UI_SWF/FrontEndStates.inc) with the DIALOGS last (on top); the game hides every state
clip when it registers the states and shows each as the menu stack pushes it. A state clip carries the frame labels the menu stack plays:
"show", "focus_in", "hide", and "focus_out" for a state that stays drawn under a
dialog (kit.Movie.state).

How a screen module adds its states: each module of frontend/ listed in MODULES
defines add_states(m), which draws its screens with the kit (m is the shared
kit.Movie; frontend/common.py has the full-screen clip and the Back and Next
buttons at their fixed places) and answers a dict {state name: clip id}. Every
name must be one of STATES and be answered by one module only; a state no module
answers gets an empty placeholder. Instance names, text-field paths and
fscommands are the ones the game's state classes look for."""
import importlib
import os
import re

from .kit import Movie, place

# The game's list of its menu states, in the order it registers them.
STATES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'sources', 'game', 'UI_SWF',
                           'FrontEndStates.inc')


def read_states(path=STATES_FILE):
    """The state names of the game's list: a line is a comment or FRONT_END_STATE(name)."""
    names = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('//'):
                continue
            found = re.fullmatch(r'FRONT_END_STATE\((\w+)\)', line)
            if not found:
                raise SystemExit(f'{path}:{number}: not FRONT_END_STATE(name): {line}')
            if found.group(1) in names:
                raise SystemExit(f'{path}:{number}: "{found.group(1)}" listed twice')
            names.append(found.group(1))
    if not names:
        raise SystemExit(f'{path}: no state names')
    return names


STATES = read_states()

# The states drawn over the screen that pushed them, placed above all others.
DIALOGS = ['QuestionMenu', 'AlertMenu', 'QuestionMenu2', 'waitingMenu']

MODULES = ['splash', 'main', 'dialogs', 'options', 'profile', 'hangar', 'packs', 'levels', 'achievements', 'info',
           'igp', 'multiplayer']


def build():
    m = Movie()
    clips = {}
    for name in MODULES:
        for state, clip in importlib.import_module('.frontend.' + name, __package__).add_states(m).items():
            if state not in STATES:
                raise SystemExit(f'frontend/{name}.py: "{state}" is not a menu state')
            if state in clips:
                raise SystemExit(f'frontend/{name}.py: "{state}" is drawn twice')
            clips[state] = clip
    # "BG" and "BGLines" stay (the game shows and hides them) but draw nothing:
    # every screen shown over "BG" lays its own opaque backdrop (the same picture)
    # on it, so it was a whole screen of fill each frame that nobody saw; lines
    # across the hangar's header and card strip cut through the aircraft's scene.
    places = [place(1, m.sprite([]), 'BG'), place(2, m.sprite([]), 'BGLines')]
    # The dialogs over every screen that opens them (under a later screen the
    # profile's reset question and the information's share question were hidden).
    order = [s for s in STATES if s not in DIALOGS] + DIALOGS
    for k, state in enumerate(order):
        places.append(place(k + 10, clips[state] if state in clips else m.state([]), state))
    return m.desc([{'place': places, 'actions': ['stop']}])

