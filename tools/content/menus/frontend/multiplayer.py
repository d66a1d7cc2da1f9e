"""The multiplayer screens. No network transport exists: the link buttons are
drawn disabled by the game, the server list stays empty and the screens say
that no connection is available, but every screen can be browsed. Names,
text-field paths and board rows are those the game's multiplayer states fill.
A button the game disables shows its frame labelled "disabled", on which it
no longer reacts."""
from .common import back, full_screen, next_button
from ..kit import ACCENT, label_top, place, renumber

SELECT = ('PlaySound', 'sfx_menu_select')
NO_CONNECTION = 'No connection is available: multiplayer needs a network.'
FLAG_COLOURS = ['#c03030', '#3050c0', '#00000000']


def push(state):
    return [SELECT, ('PushMenu', state)]


def note(m, text=NO_CONNECTION, y=360):
    return place(0, m.text_clip(760, 30, 18, text), 'mcNoConnection', 20, y)


def switch_button(m, label, commands, w=220, h=48):
    """A button clip whose frame "disabled" dims it; there it sends nothing."""
    return m.button(label, commands, w, h, disabled_frame=True, labels=(None, 'disabled'))


def frames_clip(m, colours, w, h):
    """A clip showing colour k on frame k."""
    shapes = [m.rect(w, h, c) for c in colours]
    frames = [{'place': [place(1, shapes[0])], 'actions': ['stop']}]
    frames += [{'remove': [1], 'place': [place(1, s)], 'actions': ['stop']} for s in shapes[1:]]
    return m.add({'type': 'sprite', 'frames': frames})


def option_bar(m, label, with_arrows):
    """A bar "mcMultiBar...": its label and the value clip "mcMultOption2"."""
    top = label_top(44, 20)
    # Without arrows the value has the bar's width past its label: the map's
    # place name is long in some languages.
    value = m.text_clip(240, 30, 20, '') if with_arrows else m.text_clip(320, 30, 20, '')
    places = [place(1, m.rect(520, 44, '#21384e')), place(2, m.field(180, 30, 20, label, align='left'), 'txtLabel', 10, top),
              place(3, value, 'mcMultOption2', 220 if with_arrows else 190, top)]
    if with_arrows:
        places += [place(4, m.button('<', [('PlaySound', 'sfx_menu_browse')], 40, 40), 'btnLeft', 190, 2),
                   place(5, m.button('>', [('PlaySound', 'sfx_menu_browse')], 40, 40), 'btnRight', 470, 2)]
    return m.sprite(places)


def server_group(m):
    """Four server rows; the game moves the group right by half its width and
    108 pixels, so the rows are drawn that far to the left of its origin."""
    w = 560
    shift = -(w // 2 + 108)
    rows = []
    for k in range(4):
        cells = [place(1, m.rect(w, 44, '#21384e'))]
        for c, (name, x, cw) in enumerate([('mcMultiServName', 0, 200), ('mcMultiServMap', 200, 160),
                                           ('mcMultiServPlayers', 360, 80), ('mcMultiServGameMode', 440, 120)]):
            cells.append(place(2 + c, m.text_clip(cw, 30, 18, ''), name, x, 8))
        rows.append(place(k + 1, m.sprite(cells), f'btnMultiServ{k + 1}', shift, k * 50))
    return m.sprite(rows)


HEADINGS = [('txtPlayer', 'Player', 10, 220), ('txtPlane', 'Aircraft', 230, 200), ('txtTeam', 'Team', 430, 120),
            ('txtReady', 'Ready', 540, 80)]


def headings(m, columns, y=0):
    """A row of column headings (left-aligned, accent underline)."""
    places = [place(k + 1, m.field(w, 24, 16, label, align='left'), name, x, y)
              for k, (name, label, x, w) in enumerate(columns)]
    return places + [place(len(places) + 1, m.rect(600, 2, ACCENT), None, 0, y + 26)]


def player_board(m):
    """The four player rows under their column headings."""
    rows = []
    for k in range(4):
        cells = [place(1, frames_clip(m, ['#21384e', '#4a86b8', '#101820'], 600, 44), 'mcMultiCellBackground'),
                 place(2, m.text_clip(220, 30, 18, ''), 'mcWaitingTilePlayer', 10, 8),
                 place(3, m.text_clip(200, 30, 18, ''), 'mcWaitingTilePlane', 230, 8),
                 place(4, m.text_clip(80, 30, 18, ''), 'mcWaitingTileTeam', 430, 8),
                 place(5, frames_clip(m, FLAG_COLOURS, 24, 24), 'miniTeamFlag', 520, 10),
                 place(6, frames_clip(m, ['#00000000', '#3c8c4a'], 24, 24), 'mcWaitingTitleReady', 560, 10)]
        rows.append(place(k + 1, m.sprite(cells), f'btnPlayer{k + 1}', 0, k * 50))
    return m.sprite(renumber(headings(m, HEADINGS) + [place(0, m.sprite(rows), 'mcPlayerBoard', 0, 36)]))


def selector(m, icon, label):
    """A waiting room's selector: its icon clip under a label "text"."""
    return m.sprite([place(1, m.field(110, 24, 16, label), 'text', -35, 0),
                     place(2, icon, 'PlaneIcon' if label == 'Aircraft' else 'TeamFlag', 0, 28)])


def score_board(m):
    """The scores: column headings over four empty rows."""
    columns = [('txtPlayer', 'Player', 10, 240), ('txtKills', 'Kills', 260, 100), ('txtDeaths', 'Losses', 370, 100),
               ('txtScore', 'Score', 480, 110)]
    rows = [place(0, m.rect(600, 40, '#21384e'), None, 0, 36 + k * 46) for k in range(4)]
    return m.sprite(renumber(headings(m, columns) + rows))


def empty_screen(m, title, buttons=()):
    places = [place(0, m.button(label, push(state)), name, 290, 110 + k * 66)
              for k, (name, label, state) in enumerate(buttons)]
    return full_screen(m, title, renumber(places + [note(m), back(m)]))


def add_states(m):
    hub = empty_screen(m, 'MULTIPLAYER', [('btnLocal', 'Local game', 'MultiplayerSelectCommLocal'),
                                          ('btnOnline', 'Online', 'MultiplayerOnLinelogin'),
                                          ('btnScores', 'Scores', 'MultiScoreboard')])
    comm = full_screen(m, 'LOCAL GAME', renumber([
        place(0, m.rect(48, 48, '#3050c0'), 'mcBlue', 470, 130),
        place(0, switch_button(m, 'Bluetooth', push('MultiplayerSelectCreateJoin')), 'btnBluetooth', 440, 200),
        place(0, m.text_clip(100, 30, 18, 'Wi-Fi'), 'mcOn', 150, 140),
        place(0, switch_button(m, 'Wi-Fi', push('MultiplayerSelectCreateJoin')), 'btnWifi', 140, 200),
        note(m, y=300),
        next_button(m, push('MultiplayerSelectCreateJoin')),
        back(m)]))
    create_join = empty_screen(m, 'LOCAL GAME', [('btnCreate', 'Create a game', 'MultiplayerCreate1'),
                                                 ('btnJoin', 'Join a game', 'MultiplayerJoin')])
    board1 = m.sprite([place(1, option_bar(m, 'Game mode', True), 'mcMultiBarGameMode', 0, 0),
                       place(2, option_bar(m, 'Map', False), 'mcMultiBarMap', 0, 60),
                       place(3, option_bar(m, 'Players', True), 'mcMultiBarPlayers', 0, 120)])
    create1 = full_screen(m, 'CREATE A GAME', renumber([
        place(0, board1, 'multiBoard1', 140, 110), next_button(m, push('MultiplayerCreate2')), back(m)]))
    board2 = m.sprite([place(1, option_bar(m, 'Server name', False), 'mcMultiBarServerName', 0, 0)])
    create2 = full_screen(m, 'CREATE A GAME', renumber([
        place(0, board2, 'multiBoard2', 140, 150), next_button(m, push('MultiplayerServerWaitingRoom')), back(m)]))
    board3 = m.sprite([place(1, server_group(m), 'ServerGroup', 0, 0)])
    join = full_screen(m, 'JOIN A GAME', renumber([
        place(0, board3, 'multiBoard3', 120, 90),
        place(0, switch_button(m, 'Join', [SELECT, ('JoinServer', '')]), 'btnJoinServer', 560, 300),
        note(m), back(m)]))
    host = full_screen(m, 'WAITING FOR PLAYERS', renumber([
        place(0, player_board(m), 'multiBoard4', 40, 90),
        place(0, selector(m, frames_clip(m, ['#2f5d86', '#3c8c4a', '#a04040'], 40, 40), 'Aircraft'),
              'PlaneSelector', 680, 100),
        place(0, selector(m, frames_clip(m, FLAG_COLOURS[:2], 40, 40), 'Team'), 'TeamSelector', 680, 190),
        place(0, switch_button(m, 'Launch', [SELECT, ('LaunchGame', '')]), 'btnLaunchGame', 560, 410),
        note(m), back(m)]))
    guest = full_screen(m, 'WAITING FOR THE HOST', renumber([
        place(0, player_board(m), 'multiBoard5', 40, 90), note(m), back(m)]))
    scores = full_screen(m, 'SCORES', renumber([
        place(0, score_board(m), 'board', 40, 80),
        place(0, m.text_clip(600, 30, 18, 'No match has been played yet.'), 'mcNoScores', 40, 310),
        place(0, m.button('Deathmatch', push('MultiDeathMatchScoreboard')), 'btnDeathMatch', 560, 410),
        back(m)]))
    online = empty_screen(m, 'ONLINE', [('btnLobby', 'Lobby', 'MultiplayerOnLineLobby'),
                                        ('btnLeaderboard', 'Leaderboard', 'MultiOnLineLeaderboard'),
                                        ('btnInvite', 'Invite a friend', 'MultiInviteFriend')])
    lobby = empty_screen(m, 'LOBBY', [('btnHost', 'Host a game', 'MultiplayerOnLineServerWaitingRoom'),
                                      ('btnJoin', 'Join a game', 'MultiplayerOnLineJoinWaitingRoom')])
    return {
        'MultiplayerMenu': hub,
        'MultiplayerSelectCommLocal': comm,
        'MultiplayerSelectCreateJoin': create_join,
        'MultiplayerCreate1': create1,
        'MultiplayerCreate2': create2,
        'MultiplayerJoin': join,
        'MultiplayerJoinWaitingRoom': guest,
        'MultiplayerServerWaitingRoom': host,
        'MultiScoreboard': scores,
        'MultiDeathMatchScoreboard': empty_screen(m, 'DEATHMATCH SCORES'),
        'MultiplayerOnLinelogin': online,
        'MultiplayerOnLineLobby': lobby,
        'MultiOnLineLeaderboard': empty_screen(m, 'LEADERBOARD'),
        'MultiplayerOnLineServerWaitingRoom': empty_screen(m, 'ONLINE GAME'),
        'MultiplayerOnLineJoinWaitingRoom': empty_screen(m, 'ONLINE GAME'),
        'MultiInviteFriend': empty_screen(m, 'INVITE A FRIEND'),
    }
