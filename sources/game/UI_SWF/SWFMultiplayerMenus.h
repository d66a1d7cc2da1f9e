#pragma once
// PENDING(menus): no network transport; the screens navigate and never connect.
// The front end's multiplayer screens: the hub, the link choice (Wi-Fi or
// Bluetooth), create or join, the two creation pages, the server list, the
// host's and the guest's waiting rooms, two scoreboards and the online login.
// No network transport exists: nothing here connects, the server list stays
// empty, the link buttons follow availability flags that say "not
// available", and a match is never launched. The movie moves between the
// screens with the common commands. Clips are the movie's, kept weakly.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "flash/character.h"

#include <string>

class MultiplayerMenu : public AbstractMenu
{
public:
    explicit MultiplayerMenu(const char* name = frontendstate::MultiplayerMenu) : AbstractMenu(name) {}
};

class MultiplayerSelectCommLocal : public AbstractMenu
{
public:
    explicit MultiplayerSelectCommLocal(const char* name = frontendstate::MultiplayerSelectCommLocal)
        : AbstractMenu(name)
    {}
    void Create() override;
    void Show() override;
    void GotFocus() override;
    void Update(int ms) override;
    void SetBtButtonEnabled(bool enabled);
    void SetWifiButtonEnabled(bool enabled);

private:
    int m_stringTable = -1;
};

class MultiplayerSelectCreateJoin : public AbstractMenu
{
public:
    explicit MultiplayerSelectCreateJoin(const char* name = frontendstate::MultiplayerSelectCreateJoin)
        : AbstractMenu(name)
    {}
    void GotFocus() override;
};

class MultiplayerCreate : public AbstractMenu
{
public:
    static const char* const kDefaultServerName;

    explicit MultiplayerCreate(const char* name) : AbstractMenu(name) {}
    void Create() override;
    void Show() override;
    void GotFocus() override;
    // The keyboard's text became the server name.
    void OnTextChanged();
    void OnEnterPressed();

    const std::string& GetServerName() const { return m_serverName; }

private:
    int m_map = 3;
    int m_gameMode = 0;
    int m_playerCount = 2;
    std::string m_serverName;
    int m_textTable = -1;
    int m_stringTable = -1;
    flash::weak_ptr<flash::character> m_serverNameOption;
};

class MultiplayerJoin : public AbstractMenu
{
public:
    static const int kServerRows = 4;

    explicit MultiplayerJoin(const char* name = frontendstate::MultiplayerJoin) : AbstractMenu(name) {}
    void Create() override;
    void GotFocus() override;
    void createTouchRects() override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;
    void RefreshServers();
    void UpdateServerBoard();
    void SetJoinButtonEnabled(bool enabled);

    int GetServerCount() const { return m_serverCount; }
    int GetSelectedServer() const { return m_selectedServer; }
    int GetCurrentY() const { return m_currentY; }
    int GetMinY() const { return m_minY; }
    int GetMaxY() const { return m_maxY; }

private:
    void MoveGroup(int y);
    // Rectangle 0: the group's box shifted right by 108 and widened by 308.
    void SetGroupRect();

    flash::weak_ptr<flash::character> m_group;
    int m_width = 0;
    int m_height = 0;
    int m_baseX = 0;
    int m_baseY = 0;
    int m_currentY = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_serverCount = 0;
    int m_selectedServer = -1;
    int m_touchX = 0;
    int m_touchY = 0;
    int m_lastY = 0;
    int m_grabOffset = 0;
    bool m_moved = false;
};

// The board of a waiting room: four rows of player, aircraft, team flag and
// ready mark under the room's board path.
class MultiplayerWaitingRoom : public AbstractMenu
{
public:
    MultiplayerWaitingRoom(const char* name, const char* board) : AbstractMenu(name), m_board(board) {}
    void ClearPlayerBoard();

protected:
    std::string RowPath(int row, const char* child) const;

    const char* m_board;
    int m_stringTable = -1;
    int m_textTable = -1;
};

class MultiplayerJoinWaitingRoom : public MultiplayerWaitingRoom
{
public:
    explicit MultiplayerJoinWaitingRoom(const char* name = frontendstate::MultiplayerJoinWaitingRoom)
        : MultiplayerWaitingRoom(name, "MultiplayerJoinWaitingRoom.multiBoard5")
    {}
    void GotFocus() override;

private:
    bool m_joined = false;
};

class MultiplayerServerWaitingRoom : public MultiplayerWaitingRoom
{
public:
    explicit MultiplayerServerWaitingRoom(const char* name = frontendstate::MultiplayerServerWaitingRoom)
        : MultiplayerWaitingRoom(name, "MultiplayerServerWaitingRoom.multiBoard4")
    {}
    void GotFocus() override;
    void UpdatePlayerBoard();
    void SetSelectedPlayer(int player);
    void SetLaunchButtonEnabled(bool enabled);

    // The aircraft name a seat's carousel option shows; empty outside the carousel.
    static std::string PlaneName(int option);

private:
    int m_selectedRow = -1;
    int m_readyCount = 0;
    unsigned m_focusTime = 0;
};

class MultiplayerScoreBoard : public AbstractMenu
{
public:
    explicit MultiplayerScoreBoard(const char* name) : AbstractMenu(name) {}
    void Show() override;
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
};

class MultiplayerOnlineLogin : public AbstractMenu
{
public:
    explicit MultiplayerOnlineLogin(const char* name = frontendstate::MultiplayerOnLinelogin) : AbstractMenu(name) {}
};
