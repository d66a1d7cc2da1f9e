"""Screens of level selection, the briefing and the objectives (placeholders:
a title, Back, and Next where the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'levelSelection': stub(m, 'MISSIONS', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'levelBriefing')]),
        'levelBriefing': stub(m, 'BRIEFING', [('PlaySound', 'sfx_menu_select'), ('PushMenu', 'HangarMenu')]),
        'levelObjectives': stub(m, 'OBJECTIVES'),
    }
