/*
 * Drives the front end's multiplayer screens: they look up clips by path in the movie, choose
 * frames and labels for them, and place the scrolling server list. They work on m_owner, the
 * movie, and m_holder, the keeper of the touch rectangles, and test both for null. In the link and
 * creation screens Show stores the string tables that GotFocus reads, so Show has to run first.
 * The server list moves through MoveGroup, which keeps the clip and touch rectangle 0 together.
 * The waiting rooms reach their rows through RowPath and clear the board before seats from CLevel
 * are written.
 */
#include "game/UI_SWF/SWFMultiplayerMenus.h"

#include "GameStates/GSDebriefing.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/UI_SWF/CharacterPlacement.h"
#include "game/UI_SWF/HangarMenuPlanes.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "gameutil/GameTime.h"
#include "strings/MenuStringManager.h"

#include "CKeyboard.h"
#include <osp/Base.h>
#include "CLoadingIndicator.h"
#include "Device.h"
#include "menufx/FlashUtils.h"

#include "CSoundPackDef.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

VyreGame* Game()
{
    return VyreGame::GetInstance();
}

// getString may give null, from which a std::string cannot be built, so null becomes an empty
// text.
std::string Text(int index, int table)
{
    const char* text = MenuStringManager::getString(index, table);
    return text ? text : "";
}

void SetLoadingIndicator(bool visible)
{
    if (CLoadingIndicator* indicator = Device::GetInstance()->GetLoadingIndicator())
        indicator->SetVisible(visible);
}

void PlayMusic(int id)
{
    if (VyreGame* game = Game())
        game->PlayMusic(id, true);
}

// Enabled: frame 0; disabled: the frame labelled "disabled"; then its label.
void SetButtonEnabled(MenuFX* menu, const char* path, bool enabled, int stringId, int table)
{
    if (!menu)
        return;
    if (flash::character* button = menu->Find(path)) {
        if (enabled)
            menu->GotoFrame(button, 0, false);
        else
            menu->GotoFrame(button, "disabled", false);
    }
    menu->SetText((std::string(path) + ".text").c_str(), Text(stringId, table).c_str());
}

float AbsoluteY(flash::character* character)
{
    // Flash positions are in twips, 20 to a pixel: 3000 twips is y 150. Callers test the character
    // for null first.
    return FlashUtils::GetAbsolutePosition(character).m_y / 20.0f;
}

} // namespace

void MultiplayerSelectCommLocal::Create()
{
    VyreGame* game = Game();
    if (!m_owner || !game || !game->m_wifiPlayOnly)
        return;
    m_owner->SetVisible("MultiplayerSelectCommLocal.mcBlue", false);
    m_owner->SetVisible("MultiplayerSelectCommLocal.btnBluetooth", false);
    // The clip's own y is passed back, so only x changes. A clip 1200 twips wide is 60 pixels,
    // which puts it at 160 - 30 + 10 = 140.
    if (flash::character* on = m_owner->Find("MultiplayerSelectCommLocal.mcOn"))
        CharacterPlacement::MoveTo(on, 160.0f - on->get_width() / 20.0f / 2.0f + 10.0f, AbsoluteY(on));
    if (flash::character* wifi = m_owner->Find("MultiplayerSelectCommLocal.btnWifi"))
        CharacterPlacement::MoveTo(wifi, 160.0f, AbsoluteY(wifi));
}

void MultiplayerSelectCommLocal::Show()
{
    VyreGame* game = Game();
    // Must be read before SetBtButtonEnabled, which takes the button's label from this table;
    // GotFocus uses it for the Wi-Fi button too.
    m_stringTable = game ? game->m_menuStrings : -1;
    if (game && !game->m_bluetoothPlayAvailable)
        SetBtButtonEnabled(false);
    CLevel* level = CLevel::GetInstance();
    level->m_multiplayerLink[0] = 0;
    level->m_multiplayerLink[1] = 0;
    AbstractMenu::Show();
}

void MultiplayerSelectCommLocal::GotFocus()
{
    SetLoadingIndicator(false);
    VyreGame* game = Game();
    SetWifiButtonEnabled(game && game->m_wifiAvailable);
}

void MultiplayerSelectCommLocal::Update(int ms)
{
    PlayMusic(musicrow::kTitle);
}

void MultiplayerSelectCommLocal::SetBtButtonEnabled(bool enabled)
{
    SetButtonEnabled(m_owner, "MultiplayerSelectCommLocal.btnBluetooth", enabled, 503, m_stringTable);
}

void MultiplayerSelectCommLocal::SetWifiButtonEnabled(bool enabled)
{
    SetButtonEnabled(m_owner, "MultiplayerSelectCommLocal.btnWifi", enabled, 504, m_stringTable);
}

void MultiplayerSelectCreateJoin::GotFocus()
{
    SetLoadingIndicator(false);
    PlayMusic(musicrow::kTitle);
}

const char* const MultiplayerCreate::kDefaultServerName = "VYRE_SERVER";

void MultiplayerCreate::Create()
{
    if (m_owner)
        m_serverNameOption = m_owner->Find("MultiplayerCreate2.multiBoard2.mcMultiBarServerName.mcMultOption2");
}

// Each showing puts the default server name back, in the field and in m_serverName, so a name
// typed earlier is not kept.
void MultiplayerCreate::Show()
{
    VyreGame* game = Game();
    m_stringTable = game ? game->m_menuStrings : -1;
    m_textTable = game ? game->m_levelSelectionStrings : -1;
    if (m_owner)
        m_owner->SetText("MultiplayerCreate2.multiBoard2.mcMultiBarServerName.mcMultOption2.text", kDefaultServerName);
    m_serverName = kDefaultServerName;
    AbstractMenu::Show();
}

void MultiplayerCreate::GotFocus()
{
    PlayMusic(musicrow::kLobby);
    if (!m_owner)
        return;
    m_owner->SetTextBufferingEnabled(false);
    // Labels are counted from a base string: mode 0 is string 71, and the starting map 3 is string
    // 16 + 3 = 19.
    m_owner->SetText("MultiplayerCreate1.multiBoard1.mcMultiBarGameMode.mcMultOption2.text",
                     Text(71 + m_gameMode, m_textTable).c_str());
    m_owner->SetText("MultiplayerCreate1.multiBoard1.mcMultiBarMap.mcMultOption2.text",
                     Text(16 + m_map, m_textTable).c_str());
    char players[16];
    std::snprintf(players, sizeof players, "%d", m_playerCount);
    m_owner->SetText("MultiplayerCreate1.multiBoard1.mcMultiBarPlayers.mcMultOption2.text", players);
}

void MultiplayerCreate::OnTextChanged()
{
    // The Osp string owns the characters that GetPointer returns, so it is a named local that
    // outlives the keyboard call.
    const Osp::Base::String name(m_serverName.c_str());
    if (CKeyboard* keyboard = Device::GetInstance()->GetKeyboard())
        keyboard->SetText(name.GetPointer());
    if (m_owner)
        m_owner->SetText(m_owner->Find("text", m_serverNameOption.get_ptr()), m_serverName.c_str());
}

void MultiplayerCreate::OnEnterPressed()
{
    if (CKeyboard* keyboard = Device::GetInstance()->GetKeyboard())
        keyboard->SetEnabled(false);
    if (VyreGame* game = Game())
        game->SetMaxFrameRate(30);
}

// Measures the list in pixels, as the base for its later moves. A group 200 wide and 120 high at x
// 50, y 150 gives m_baseX 50 + 100 + 108 = 258, m_maxY 150 and m_minY 150 - 60 = 90: a drag can
// raise the list by half its height but not push it below its start.
void MultiplayerJoin::Create()
{
    flash::character* group = m_owner ? m_owner->Find("MultiplayerJoin.multiBoard3.ServerGroup") : nullptr;
    m_group = group;
    if (!group)
        return;
    m_width = int(group->get_width() / 20.0f);
    m_height = int(group->get_height() / 20.0f);
    const flash::point at = FlashUtils::GetAbsolutePosition(group);
    m_baseX = int(at.m_x / 20.0f) + m_width / 2 + 108;
    m_baseY = int(at.m_y / 20.0f);
    m_currentY = m_baseY;
    m_minY = m_baseY - m_height / 2;
    m_maxY = m_baseY;
}

// The clip moves first because SetGroupRect measures it where it now stands; in the other order
// touches would be tested against the old box. y is not clamped here, OnMoveTouch does that before
// calling.
void MultiplayerJoin::MoveGroup(int y)
{
    m_currentY = y;
    CharacterPlacement::MoveTo(m_group.get_ptr(), float(m_baseX), float(y));
    SetGroupRect();
}

void MultiplayerJoin::GotFocus()
{
    PlayMusic(musicrow::kLobby);
    SetLoadingIndicator(false);
    if (m_owner)
        m_owner->SetTextBufferingEnabled(false);
    MoveGroup(m_currentY);
    m_moved = false;
    if (m_holder)
        m_holder->CreateTouchRects(GetName());
    SetJoinButtonEnabled(true);
    // Comes last and sends the list back to m_baseY, so a scroll position left from an earlier
    // visit does not survive a new focus.
    RefreshServers();
}

void MultiplayerJoin::createTouchRects()
{
    if (m_holder)
        m_holder->ClearRects();
    SetGroupRect();
}

// Adjusts the listed rectangle before trying to add one, so a drag, which comes here at each step,
// does not pile up rectangles or lose the one its finger is bound to. The box is used without a
// division by 20: x from 50 to 250 gives x 158 and width 200 + 308 = 508.
void MultiplayerJoin::SetGroupRect()
{
    flash::character* group = m_group.get_ptr();
    if (!m_holder || !group)
        return;
    const flash::rect box = FlashUtils::GetAbsoluteBoundingRect(group);
    const int x = int(box.m_x_min) + 108, y = int(box.m_y_min);
    const int w = int(box.width()) + 308, h = int(box.height());
    if (!m_holder->AdjustRectangle(0, x, y, w, h))
        m_holder->AddRectangle(0, x, y, w, h, true);
}

void MultiplayerJoin::RefreshServers()
{
    SetLoadingIndicator(true);
    m_serverCount = 0;
    m_selectedServer = -1;
    UpdateServerBoard();
    SetLoadingIndicator(false);
    MoveGroup(m_baseY);
    m_moved = false;
}

void MultiplayerJoin::UpdateServerBoard()
{
    if (!m_owner)
        return;
    static const char* const kCells[] = {"mcMultiServName", "mcMultiServMap", "mcMultiServPlayers",
                                         "mcMultiServGameMode"};
    // Row clips are numbered from 1. The longest path built here has 78 characters, which fits the
    // buffer.
    for (int row = 1; row <= kServerRows; ++row)
        for (const char* cell : kCells) {
            char path[128];
            std::snprintf(path, sizeof path, "MultiplayerJoin.multiBoard3.ServerGroup.btnMultiServ%d.%s.text", row,
                          cell);
            m_owner->SetText(path, " ");
        }
}

void MultiplayerJoin::SetJoinButtonEnabled(bool enabled)
{
    VyreGame* game = Game();
    SetButtonEnabled(m_owner, "MultiplayerJoin.btnJoinServer", enabled, 508, game ? game->m_menuStrings : -1);
}

void MultiplayerJoin::OnTouch(int x, int y, int rectId)
{
    if (rectId != 0)
        return;
    m_touchX = x;
    m_touchY = y;
    m_lastY = y;
    m_grabOffset = y - m_currentY;
}

void MultiplayerJoin::OnMoveTouch(int x, int y, int rectId)
{
    if (rectId != 0)
        return;
    // More than 10 pixels from the starting point on either axis counts as a drag, and m_moved
    // stays set if the finger comes back.
    if (std::abs(x - m_touchX) > 10 || std::abs(y - m_touchY) > 10)
        m_moved = true;
    // The list moves by the step since the last sample: from 150, a finger going from 200 to 180
    // brings it to 130. m_lastY follows the finger even while the list is held at a limit, so the
    // list answers at once when the finger turns back.
    MoveGroup(std::max(m_minY, std::min(m_maxY, m_currentY + y - m_lastY)));
    m_lastY = y;
}

void MultiplayerJoin::OnUnTouch(int x, int y, int rectId)
{
    if (rectId == 0 && m_group.get_ptr())
        m_currentY = int(AbsoluteY(m_group.get_ptr()));
}

// Rows count from 1. The string is returned by value, so its c_str() may be used only within the
// calling expression, as is done here.
std::string MultiplayerWaitingRoom::RowPath(int row, const char* child) const
{
    char path[160];
    std::snprintf(path, sizeof path, "%s.mcPlayerBoard.btnPlayer%d.%s", m_board, row, child);
    return path;
}

void MultiplayerWaitingRoom::ClearPlayerBoard()
{
    if (!m_owner)
        return;
    for (int row = 1; row <= CLevel::kMultiplayerSeats; ++row) {
        for (const char* tile : {"mcWaitingTilePlayer.text", "mcWaitingTilePlane.text", "mcWaitingTileTeam.text"})
            m_owner->SetText(RowPath(row, tile).c_str(), " ");
        m_owner->GotoFrame(m_owner->Find(RowPath(row, "miniTeamFlag").c_str()), 2, false);
        m_owner->GotoFrame(m_owner->Find(RowPath(row, "mcWaitingTitleReady").c_str()), 0, false);
    }
}

void MultiplayerJoinWaitingRoom::GotFocus()
{
    PlayMusic(musicrow::kLobby);
    if (m_owner)
        m_owner->SetTextBufferingEnabled(false);
    ClearPlayerBoard();
    m_joined = false;
    if (m_holder)
        m_holder->CreateTouchRects(GetName());
    SetLoadingIndicator(false);
    Hide();
}

std::string MultiplayerServerWaitingRoom::PlaneName(int option)
{
    const int plane = HangarPlaneOfOption(option);
    if (plane < 0)
        return std::string();
    VyreGame* game = Game();
    const int nameId = PlayerPlanes[plane].nameStringId;
    // Name 61 is the exception: it is read as string 230 of the dialog table, the others under
    // their own number from the level selection table.
    if (nameId == 61)
        return Text(230, game ? game->m_dialogStrings : -1);
    return Text(nameId, game ? game->m_levelSelectionStrings : -1);
}

void MultiplayerServerWaitingRoom::UpdatePlayerBoard()
{
    ClearPlayerBoard();
    ClearPlayerBoard();
    if (!m_owner)
        return;
    const CLevel* level = CLevel::GetInstance();
    const int rows = std::min<int>(level->m_multiplayerBoardRows, CLevel::kMultiplayerSeats);
    for (int i = 0; i < rows; ++i) {
        const CLevel::SPlayerData& seat = level->m_playerData[i];
        // Only the part before a '|' is shown: "Guest|3" gives "Guest". Without one, find returns
        // npos and substr keeps the whole name.
        const std::string name = seat.name.substr(0, seat.name.find('|'));
        m_owner->SetText(RowPath(i + 1, "mcWaitingTilePlayer.text").c_str(), name.c_str());
        m_owner->SetText(RowPath(i + 1, "mcWaitingTilePlane.text").c_str(), PlaneName(seat.option).c_str());
        m_owner->GotoFrame(m_owner->Find(RowPath(i + 1, "miniTeamFlag").c_str()), seat.team, false);
        m_owner->GotoFrame(m_owner->Find(RowPath(i + 1, "mcWaitingTitleReady").c_str()), seat.ready ? 1 : 0, false);
    }
}

void MultiplayerServerWaitingRoom::SetSelectedPlayer(int player)
{
    if (!m_owner)
        return;
    const int players = CLevel::GetInstance()->m_numPlayers;
    for (int i = 0; i < CLevel::kMultiplayerSeats; ++i) {
        // Background frame 1 is the selected player, 0 another player, 2 an empty seat: two
        // players with player 0 selected give 1, 0, 2, 2. This counts m_numPlayers, whereas the
        // texts of UpdatePlayerBoard count m_multiplayerBoardRows.
        const int frame = i < players ? (i == player ? 1 : 0) : 2;
        m_owner->GotoFrame(m_owner->Find(RowPath(i + 1, "mcMultiCellBackground").c_str()), frame, false);
        m_owner->SetVisible(RowPath(i + 1, "miniTeamFlag").c_str(), i < players);
        m_owner->SetVisible(RowPath(i + 1, "mcWaitingTitleReady").c_str(), i < players);
    }
}

void MultiplayerServerWaitingRoom::SetLaunchButtonEnabled(bool enabled)
{
    VyreGame* game = Game();
    SetButtonEnabled(m_owner, "MultiplayerServerWaitingRoom.btnLaunchGame", enabled, 558,
                     game ? game->m_menuStrings : -1);
}

void MultiplayerServerWaitingRoom::GotFocus()
{
    PlayMusic(musicrow::kLobby);
    CLevel* level = CLevel::GetInstance();
    // Set before UpdatePlayerBoard, which reads it, so that only seat 0 is written and the other
    // rows stay blank.
    level->m_multiplayerBoardRows = 1;
    UpdatePlayerBoard();
    SetSelectedPlayer(0);
    const CLevel::SPlayerData& first = level->m_playerData[0];
    if (m_owner)
        m_owner->GotoFrame(m_owner->Find(RowPath(1, "mcWaitingTitleReady").c_str()), first.ready ? 1 : 0, false);
    SetLaunchButtonEnabled(false);
    m_readyCount = 0;
    m_selectedRow = -1;
    if (m_owner)
        m_owner->SetTextBufferingEnabled(false);
    if (m_holder)
        m_holder->CreateTouchRects(GetName());
    if (m_owner) {
        m_owner->GotoFrame(m_owner->Find("MultiplayerServerWaitingRoom.PlaneSelector.PlaneIcon"), first.option, false);
        m_owner->GotoFrame(m_owner->Find("MultiplayerServerWaitingRoom.TeamSelector.TeamFlag"), first.team ? 1 : 0,
                           false);
    }
    m_focusTime = GetCurrentTimeMiliseconds();
}

void MultiplayerScoreBoard::Show()
{
    AbstractMenu::Show();
    Device::GetInstance()->SetStatusBarVisible(false);
}

void MultiplayerScoreBoard::GotFocus()
{
    if (VyreGame* game = Game())
        game->StopAllSounds();
}

void MultiplayerScoreBoard::Update(int ms)
{
    KeepMenuMusicPlaying();
}

void MultiplayerScoreBoard::OnFSCommand(const char* command, const char* argument)
{
    // With no mission achievements waiting, commands take the common path. Otherwise that path is
    // skipped: a PushMenu to the main menu makes the debriefing the next state, and other commands
    // do nothing here.
    if (AchievementsManager::GetInstance()->m_missionAchievements.empty()) {
        AbstractMenu::OnFSCommand(command, argument);
        return;
    }
    // Achievements unlocked in the match are shown by the debriefing first.
    if (command && argument && std::strstr(command, "PushMenu") && std::strstr(argument, frontendstate::MainMenu)) {
        if (VyreGame* game = Game())
            game->SetNextState(new GSDebriefing());
        CLevel::GetInstance()->m_multiplayer = true;
    }
}
