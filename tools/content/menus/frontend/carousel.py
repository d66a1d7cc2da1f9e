"""What the hangar, weapon-pack and level-selection screens share: a slider of
option cards dragged under a selector bar, lock marks, a Next button whose
frames are labelled "idle" and "disabled", clips of one frame per picture.

Geometry: option k's card sits at slider x = k * STEP; the slider is placed so
that option 0's card lies under the selector bar; the game moves the slider by
STEP per option and asks which card's corner (or centre) lies in the bar."""
from .common import NEXT_AT
from ..kit import ACCENT, place

CARD_W, CARD_H, STEP = 120, 80, 130
SELECTOR_X = 340


def lock_mark(m):
    """Frame 0 shows nothing; frame 1 a padlock."""
    body = m.rect(26, 20, '#c8ccd0', 0, 12)
    shackle = m.add({'type': 'shape', 'lines': [{'width': 4, 'color': '#c8ccd0'}],
                     'paths': [{'line': 1, 'rect': [5, 0, 16, 16]}]})
    return m.add({'type': 'sprite', 'frames': [
        {'actions': ['stop']},
        {'place': [place(1, shackle), place(2, body)], 'actions': ['stop']}]})


def named_card(m, labels, number=False, extra=()):
    """A card with one frame per (field name, label): every label is a named
    field placed on the first frame, and frame k moves label k onto the card and
    the others off it, so that the string table's texts stay in the fields
    whichever frame is shown. With number, a clip "txtNumber" at the card's
    bottom left holds a field the game fills (the pack's number when two
    cards show the same label). The extra places (card pixels) lie on the
    first frame over the panel, whatever the frame."""
    lock = lock_mark(m)
    panel = m.rect(CARD_W, CARD_H, '#1b3347ee')
    edge = m.add({'type': 'shape', 'lines': [{'width': 2, 'color': '#4a86b8'}],
                  'paths': [{'line': 1, 'rect': [0, 0, CARD_W, CARD_H]}]})
    n = len(labels)
    fields = [place(3 + j, m.field(CARD_W - 8, 44, 16, text, multiline=True), name, 4, 6 if j == 0 else -1000)
              for j, (name, text) in enumerate(labels)]
    numbered = [place(4 + n, m.text_clip(40, 30, 24, '', align='left'), 'txtNumber', 8, CARD_H - 34)] if number else []
    below = [dict(p, depth=5 + n + k) for k, p in enumerate(extra)]
    lock_at = place(3 + n, lock, 'mcLock', CARD_W - 32, CARD_H - 38)
    if extra:
        # A smaller lock in the corner, clear of a row of them under the label.
        lock_at['matrix'] = {'x': CARD_W - 27, 'y': CARD_H - 28, 'scale': 0.8}
    body = [{'place': [place(1, panel), place(2, edge)] + fields + below + [lock_at] + numbered,
             'actions': ['stop']}]
    for k in range(1, n):
        body.append({'place': [{'depth': 3 + j, 'move': True, 'matrix': {'x': 4, 'y': 6 if j == k else -1000}}
                               for j in range(n)], 'actions': ['stop']})
    return m.add({'type': 'sprite', 'frames': body})


def card(m, label, extra=None, frames=None):
    """An option card: a panel, its label and an "mcLock" mark; frames, when
    given, is a list of labels and the card gets one frame per label (its
    field shows that label), else one frame."""
    lock = lock_mark(m)
    panel = m.rect(CARD_W, CARD_H, '#1b3347ee')
    edge = m.add({'type': 'shape', 'lines': [{'width': 2, 'color': '#4a86b8'}],
                  'paths': [{'line': 1, 'rect': [0, 0, CARD_W, CARD_H]}]})
    base = [place(1, panel), place(2, edge)] + (extra or [])
    if not frames:
        places = base + [place(len(base) + 1, m.field(CARD_W - 8, 26, 18, label), 'label', 4, 8),
                         place(len(base) + 2, lock, 'mcLock', CARD_W - 32, CARD_H - 38)]
        return m.sprite(places)
    body = []
    for k, text in enumerate(frames):
        f = {'place': [place(len(base) + 1, m.field(CARD_W - 8, 26, 18, text), 'label', 4, 8)],
             'actions': ['stop']}
        if k == 0:
            f['place'] = base + f['place'] + [place(len(base) + 2, lock, 'mcLock', CARD_W - 32, CARD_H - 38)]
        else:
            f['remove'] = [len(base) + 1]
        body.append(f)
    return m.add({'type': 'sprite', 'frames': body})


def slider(m, cards):
    """The slider clip of "mcOption<k>" cards."""
    return m.sprite([place(k + 1, c, f'mcOption{k}', k * STEP, 0) for k, c in enumerate(cards)])


def selector(m, top):
    """The selector bar's frame around the card under it (the bar's bounds
    hold the card's corner and centre)."""
    frame = m.add({'type': 'shape', 'lines': [{'width': 4, 'color': ACCENT}],
                   'paths': [{'line': 1, 'rect': [0, 0, CARD_W + 10, CARD_H + 10]}]})
    return place(1, m.sprite([place(1, frame)]), 'btnBarSelector', SELECTOR_X - 5, top - 5)


def next_button(m, commands, depth=1):
    """Next with its "text" field and frames labelled "idle" (it sends the
    commands when released, lighting while pressed) and "disabled" (dimmed,
    it neither lights nor sends)."""
    clip = m.button('Next', commands, disabled_frame=True, labels=('idle', 'disabled'))
    return place(depth, clip, 'btnNext', *NEXT_AT)


def frames_of(m, chars):
    """A clip showing chars[k] on its frame k."""
    body = []
    for k, char in enumerate(chars):
        f = {'place': [place(1, char)], 'actions': ['stop']}
        if k:
            f['remove'] = [1]
        body.append(f)
    return m.add({'type': 'sprite', 'frames': body})
