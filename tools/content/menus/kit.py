"""The drawing kit of every menu movie written for swf_writer (the front end,
the pause menu, the loading screen, the debriefing and the HUD): flat panels,
circles, labelled buttons, text fields in the device font, full-screen pictures, and the menu-state clips the menu
stack drives; with the colours they share.

A Movie collects character descriptions; each helper adds one and answers its
id. Places are swf_writer place records (place() makes one; a clip's places may
also be written (char, name, x, y)). Buttons are clips with a text field whose
onRelease sends the button's fscommands in order: the game's menu layer
hit-tests clips and calls their script handlers. A button lights while a finger
is down on it: its clip "mcPressed" (Movie.pressed_look) goes to its lit frame
in the button's onPress and back in its onRelease, onReleaseOutside and
onRollOut (a finger sliding off), so that no command waits for an animation."""

import os

FONT = 1
PANEL = '#16283acc'
# The panel as it looks over the backdrop, opaque: for what covers another screen.
PANEL_SOLID = '#142537'
BUTTON = '#2f5d86'
BUTTON_OVER = '#4a86b8'
ACCENT = '#f0a020'
# A pressed button's face: lit over its own colour, with a bright rim that shows
# round the finger.
PRESSED_FACE = '#ffffff30'
PRESSED_RIM = '#ffffffe6'
PRESSED = 'mcPressed'
DISABLED = '#00000099'
TEXT = '#f2f6fa'
# The loading screen's, the debriefing's and the HUD's colours: their text, and
# their opaque panel (the debriefing's board is the menus' PANEL, as in the front end).
WHITE = '#ffffff'
PANEL_DARK = '#1c2b3a'
DARK = '#0b1520'
W, H = 800, 480
# The device font's characters given as outlines in the front-end and pause movies.
ASCII = ''.join(chr(c) for c in range(32, 127))
# The distance between the tops of a column's buttons.
COLUMN_STEP = 58


class Movie:
    def __init__(self, font_chars=ASCII, first_id=2):
        """font_chars: the characters whose outlines the device font (id FONT)
        carries, None for none (the player draws every character from the
        game's font file). Ids of the movie's own characters start at first_id."""
        font = {'type': 'font', 'id': FONT, 'name': 'Arial'}
        if font_chars is not None:
            font['chars'] = font_chars
        self.chars = [font]
        self.next_id = first_id

    def add(self, desc):
        desc['id'] = self.next_id
        self.next_id += 1
        self.chars.append(desc)
        return desc['id']

    def backdrop(self, name, colour='#0d1b29'):
        """A full-screen picture: the PNG file name (800 x 480) of the folder
        named by the environment variable VYRE_MENU_BACKDROPS
        (make_backdrops.sh), drawn once and shared; without that folder, a
        plain colour."""
        cache = self.__dict__.setdefault('_backdrops', {})
        if name not in cache:
            folder = os.environ.get('VYRE_MENU_BACKDROPS')
            path = os.path.join(folder, name) if folder else None
            if path and os.path.exists(path):
                bitmap = self.add({'type': 'bitmap', 'png': path, 'alpha': False})
                cache[name] = self.add({'type': 'shape', 'fills': [{'bitmap': bitmap, 'smooth': True}],
                                        'paths': [{'fill': 1, 'rect': [0, 0, W, H]}]})
            else:
                cache[name] = self.rect(W, H, colour)
        return cache[name]

    def rect(self, w, h, colour, x=0, y=0, line=None):
        """A filled rectangle, with a 2-pixel border of the colour line when given."""
        path = {'fill': 1, 'rect': [x, y, w, h]}
        desc = {'type': 'shape', 'fills': [colour], 'paths': [path]}
        if line:
            desc['lines'] = [{'width': 2, 'color': line}]
            path['line'] = 1
        return self.add(desc)

    def circle(self, r, fill, line=None):
        """A disc of radius r with its box's corner at (0, 0), with a 3-pixel
        border of the colour line when given."""
        path = {'fill': 1, 'circle': [r, r, r]}
        desc = {'type': 'shape', 'fills': [fill], 'paths': [path]}
        if line:
            desc['lines'] = [{'width': 3, 'color': line}]
            path['line'] = 1
        return self.add(desc)

    def text_field(self, w, h, size, text='', align='left', color=WHITE):
        """A wrapping, HTML-capable field (the loading screen's, the
        debriefing's and the HUD's)."""
        return self.field(w, h, size, text, align, multiline=True, html=True, color=color)

    def box_button(self, w, h, caption, size, command, argument='', fill=PANEL_DARK):
        """A "btn" clip: a bordered panel with a text field "text"; the label
        "pressed" lights it (its frame stops) and "released" puts it out and
        plays one frame (the menu layer sends the click when it stops); a
        finger sliding off puts it out. Answers (clip, command, argument): the
        movie's first frame gives it the handler (handler())."""
        top = label_top(h, size)
        parts = [(self.rect(w, h, fill, line=ACCENT), None, 0, 0), None,
                 (self.text_field(w, h - top, size, caption, 'center'), 'text', 0, top)]
        places = [place_of(p, depth) for depth, p in enumerate(parts, 1) if p]
        rest = goto_and_stop('this', 1)
        body = [{'place': places, 'actions': define('onReleaseOutside', rest) + define('onRollOut', rest) + ['stop']},
                {'label': 'pressed', 'place': [place(2, self.lit_face(w, h))], 'actions': ['stop']},
                {'label': 'released', 'remove': [2]},
                {'actions': ['stop']}]
        return self.add({'type': 'sprite', 'frames': body}), command, argument

    def lit_face(self, w, h, outline=None):
        """The shape a pressed button shows over its face (under its text): the
        face lit, with a rim; outline is a polygon for a face that is not a
        w x h box. One shape per size."""
        cache = self.__dict__.setdefault('_lit', {})
        key = (w, h, repr(outline))
        if key not in cache:
            if outline:
                cache[key] = self.add({'type': 'shape', 'fills': [PRESSED_FACE],
                                       'lines': [{'width': 3, 'color': PRESSED_RIM}],
                                       'paths': [{'fill': 1, 'line': 1, 'polygon': outline}]})
            else:
                r = 3
                cache[key] = self.add({'type': 'shape', 'fills': [PRESSED_FACE, PRESSED_RIM], 'paths': [
                    {'fill': 1, 'rect': [r, r, w - 2 * r, h - 2 * r]},
                    {'fill': 2, 'rect': [0, 0, w, r]}, {'fill': 2, 'rect': [0, h - r, w, r]},
                    {'fill': 2, 'rect': [0, r, r, h - 2 * r]}, {'fill': 2, 'rect': [w - r, r, r, h - 2 * r]}]})
        return cache[key]

    def pressed_look(self, w, h, outline=None):
        """The clip "mcPressed" of a button: its first frame shows nothing, its
        second the lit face (lit_face). press_handlers() drives it."""
        cache = self.__dict__.setdefault('_pressed', {})
        key = (w, h, repr(outline))
        if key not in cache:
            cache[key] = self.add({'type': 'sprite', 'frames': [
                {'actions': ['stop']}, {'place': [place(1, self.lit_face(w, h, outline))], 'actions': ['stop']}]})
        return cache[key]

    def field(self, w, h, size=20, text='', align='center', multiline=False, html=False, color=TEXT):
        """A read-only field in the device font: multiline wraps its lines,
        html reads its text as HTML."""
        desc = {'type': 'edit_text', 'font': FONT, 'size': size, 'color': color, 'bounds': [0, 0, w, h],
                'text': text, 'align': align, 'readonly': True, 'noselect': True,
                'wordwrap': multiline, 'multiline': multiline}
        if html:
            desc['html'] = True
        return self.add(desc)

    def sprite(self, places, frames=None):
        """A clip with places on its first frame, which stops; frames are extra
        frames (label or None, actions) after it. A place written (char, name,
        x, y) gets the depth of its rank."""
        places = [p if isinstance(p, dict) else place_of(p, depth) for depth, p in enumerate(places, 1)]
        body = [{'place': places, 'actions': ['stop']}]
        for label, actions in frames or []:
            f = {'actions': actions}
            if label:
                f['label'] = label
            body.append(f)
        return self.add({'type': 'sprite', 'frames': body})

    def text_clip(self, w, h, size=20, text='', align='center', multiline=False, html=False, color=TEXT,
                  plate=None):
        """A clip holding one field named "text" (a path "name.text"), over a
        plate of that colour when given (shown and hidden with the text)."""
        field = self.field(w, h, size, text, align, multiline, html, color)
        if plate:
            return self.sprite([place(1, self.rect(w, h, plate)), place(2, field, 'text')])
        return self.sprite([place(1, field, 'text')])

    def button(self, label, commands, w=220, h=48, text_name='text', disabled_frame=False, selected_frame=False,
               fill=BUTTON, bevel=False, labels=None, disabled=False):
        """A clip holding a panel and its text field; commands are (command,
        argument) pairs sent in order when a touch is released on it (the clip's
        onRelease, which the game's menu layer calls). It lights while pressed
        (pressed_look, under the text). With disabled_frame the
        clip has a second, dimmed frame on which it sends nothing and does not
        light: a button shown on its last frame counts as disabled. With
        selected_frame the second frame is outlined and still answers (a choice
        shown on its last frame). labels names the two frames. With bevel the
        panel is raised: a light top edge and a dark bottom one. A button that
        sends nothing is refused unless drawn disabled (disabled: dimmed, with no
        handlers): no screen shows a control that does nothing."""
        if not commands and not disabled:
            raise ValueError(f'the button "{label}" sends no command: draw it disabled')
        top = label_top(h, 20)
        face = self.rect(w, h, fill)
        if bevel:
            face = self.add({'type': 'shape', 'fills': [fill, '#ffffff40', '#00000060'], 'paths': [
                {'fill': 1, 'rect': [0, 3, w, h - 7]}, {'fill': 2, 'rect': [0, 0, w, 3]},
                {'fill': 3, 'rect': [0, h - 4, w, 4]}]})
        text = {'depth': 3, 'char': self.field(w, h - top, 20, label), 'name': text_name,
                'matrix': {'x': 0, 'y': top}}
        if disabled:
            dimmed = [{'depth': 1, 'char': face}, text, {'depth': 4, 'char': self.rect(w, h, DISABLED)}]
            return self.add({'type': 'sprite', 'frames': [{'place': dimmed, 'actions': ['stop']}]})
        places = [{'depth': 1, 'char': face}, {'depth': 2, 'char': self.pressed_look(w, h), 'name': PRESSED}, text]
        first = {'place': places, 'actions': press_handlers(disabled_frame) +
                 on_release(commands, only_on_first_frame=disabled_frame, pressed=True) + ['stop']}
        if disabled_frame:
            second = {'place': [{'depth': 4, 'char': self.rect(w, h, DISABLED if not bevel else '#00000066')}],
                      'actions': ['stop']}
        elif selected_frame:
            ring = self.add({'type': 'shape', 'fills': [ACCENT], 'paths': [
                {'fill': 1, 'rect': [-4, -4, w + 8, 4]}, {'fill': 1, 'rect': [-4, h, w + 8, 4]},
                {'fill': 1, 'rect': [-4, 0, 4, h]}, {'fill': 1, 'rect': [w, 0, 4, h]}]})
            second = {'place': [{'depth': 4, 'char': ring}], 'actions': ['stop']}
        else:
            return self.add({'type': 'sprite', 'frames': [first]})
        if labels:
            for frame, name in zip((first, second), labels):
                if name:
                    frame['label'] = name
        return self.add({'type': 'sprite', 'frames': [first, second]})

    def state(self, places, covered=False, commands=None):
        """A menu-state clip: frame labels "show", "focus_in" and "hide" (and
        "focus_out" when covered: the state stays drawn under the one pushed
        over it), each stopping; the content is placed on the first frame.
        With commands the clip itself is a button sending them (a state whose
        name begins with "btn" is hit as a whole)."""
        first = (on_release(commands) if commands else []) + ['stop']
        frames = [{'label': 'show', 'place': places, 'actions': first}]
        frames += [{'label': 'focus_in', 'actions': ['stop']},
                  {'label': 'hide', 'actions': ['stop']}]
        if covered:
            frames.append({'label': 'focus_out', 'actions': ['stop']})
        return self.add({'type': 'sprite', 'frames': frames})

    def desc(self, frames, background='#000000'):
        return {'width': W, 'height': H, 'rate': 30, 'version': 8, 'background': background,
                'characters': self.chars, 'frames': frames}


def text_movie():
    """The movie of the loading screen, the debriefing and the HUD: the device
    font without outlines (every character from the game's font file)."""
    return Movie(font_chars=None, first_id=10)


def lines_height(size, lines=1):
    """The height of a field holding that many lines of text of that size."""
    return int(size * 1.35) * lines + 4


def label_top(h, size, lines=1):
    """Where a field of the given size goes in a box h pixels high for its
    lines of capitals to sit in the middle: the player puts the first baseline
    0.82 of the size below the field's top, capitals are 0.73 high and lines
    1.15 apart."""
    return int(round(h / 2 - 0.455 * size - (lines - 1) * 0.575 * size))


def place_of(p, depth):
    """A place record from (char, name, x, y) (name, x and y may be left out)."""
    char, name, x, y = (list(p) + [None, 0, 0])[:4]
    return place(depth, char, name, x, y)


def handler(path, event, command, argument=''):
    """Frame actions giving the clip at the dotted path a script handler that
    sends an fscommand."""
    parts = path.split('.')
    code = [f"push '{parts[0]}'", 'getVariable']
    for p in parts[1:]:
        code += [f"push '{p}'", 'getMember']
    code += [f"push '{event}'", 'function2 (0:x) regs 1 flags', f"getURL 'FSCommand:{command}', '{argument}'",
             'end', 'setMember']
    return code


def define(event, body):
    """Frame actions giving the clip a script handler (no arguments) running body."""
    return ["push 'this'", 'getVariable', f"push '{event}'", 'function2 () regs 1 flags'] + body + ['end', 'setMember']


def goto_and_stop(target, frame):
    """Actions sending the clip named target (a variable of the handler's
    clip, or 'this') to its frame (from 1), stopped."""
    return [f'push {frame}', 'push 1', f"push '{target}'", 'getVariable', "push 'gotoAndStop'", 'callMethod', 'pop']


def on_first_frame(body, name):
    """body run only while the clip shows its first frame (a button on its
    last frame is disabled); name labels the skip."""
    return ["push '_currentframe'", 'getVariable', 'push 1', 'equals2', 'not', f'if {name}'] + body + [f'{name}:']


def press_handlers(only_on_first_frame=False):
    """Frame actions giving a button with a "mcPressed" clip (Movie.pressed_look)
    an onPress and an onDragOver (the menu layer's call when a finger that is
    down arrives on the button a lift would send) that light it (on the first
    frame only, when asked), and an onReleaseOutside and onRollOut that put it
    out; on_release(pressed=True) puts it out too."""
    lit = goto_and_stop(PRESSED, 2)
    if only_on_first_frame:
        lit = on_first_frame(lit, 'unlit')
    rest = goto_and_stop(PRESSED, 1)
    return (define('onPress', lit) + define('onDragOver', lit) + define('onReleaseOutside', rest) +
            define('onRollOut', rest))


def on_release(commands, only_on_first_frame=False, pressed=False):
    """Frame actions giving the clip an onRelease that sends the fscommands;
    with pressed it first puts out the clip's "mcPressed"."""
    body = [f"getURL 'FSCommand:{c}', '{a}'" for c, a in commands]
    if only_on_first_frame:
        body = on_first_frame(body, 'off')
    if pressed:
        body = goto_and_stop(PRESSED, 1) + body
    return define('onRelease', body)


def place(depth, char, name=None, x=0, y=0):
    p = {'depth': depth, 'char': char, 'matrix': {'x': x, 'y': y}}
    if name:
        p['name'] = name
    return p


def renumber(places, first=1):
    """The places with depths first, first + 1, ... in their order."""
    return [dict(p, depth=first + k) for k, p in enumerate(places)]


def column(m, buttons, x, y, step=None, **kw):
    """Buttons (name, label, commands) one under the other, step pixels apart
    (COLUMN_STEP by default)."""
    step = step or COLUMN_STEP
    return [place(k + 1, m.button(label, commands, **kw), name, x, y + k * step)
            for k, (name, label, commands) in enumerate(buttons)]


def screen(m, title, children, w=760, h=440, fill=PANEL, title_w=None, state=False):
    """A clip with a centred panel, a title field "title" (centred over the
    panel's first title_w pixels, the whole panel by default) and the
    children, placed in screen pixels (not from the panel's corner). With
    state it is a menu-state clip (Movie.state)."""
    x, y = (W - w) // 2, (H - h) // 2
    places = [place(1, m.rect(w, h, fill), 'panel', x, y),
              place(2, m.field(title_w or w, 40, 28, title), 'title', x, y + 10)]
    places += [dict(c, depth=c['depth'] + 2) for c in children]
    if state:
        return m.state(places)
    return m.sprite(places)
