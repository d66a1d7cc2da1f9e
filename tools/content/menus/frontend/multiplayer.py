"""Screens of the multiplayer screens (placeholders: a title, Back, and Next where
the front end goes on from here)."""
from common import stub


def add_states(m):
    return {
        'MultiplayerMenu': stub(m, 'MULTIPLAYER'),
        'MultiplayerSelectCommLocal': stub(m, 'MULTIPLAYER'),
        'MultiplayerSelectCreateJoin': stub(m, 'MULTIPLAYER'),
        'MultiplayerCreate1': stub(m, 'MULTIPLAYER'),
        'MultiplayerCreate2': stub(m, 'MULTIPLAYER'),
        'MultiplayerJoin': stub(m, 'MULTIPLAYER'),
        'MultiplayerJoinWaitingRoom': stub(m, 'MULTIPLAYER'),
        'MultiplayerServerWaitingRoom': stub(m, 'MULTIPLAYER'),
        'MultiScoreboard': stub(m, 'MULTIPLAYER'),
        'MultiDeathMatchScoreboard': stub(m, 'MULTIPLAYER'),
        'MultiplayerOnLinelogin': stub(m, 'MULTIPLAYER'),
        'MultiplayerOnLineLobby': stub(m, 'MULTIPLAYER'),
        'MultiOnLineLeaderboard': stub(m, 'MULTIPLAYER'),
        'MultiplayerOnLineServerWaitingRoom': stub(m, 'MULTIPLAYER'),
        'MultiplayerOnLineJoinWaitingRoom': stub(m, 'MULTIPLAYER'),
        'MultiInviteFriend': stub(m, 'MULTIPLAYER'),
    }
