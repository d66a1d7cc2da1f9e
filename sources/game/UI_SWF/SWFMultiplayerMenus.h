#pragma once
// The front end's multiplayer screens (no transport exists on this platform).
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class MultiplayerMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerSelectCommLocal : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerSelectCreateJoin : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerCreate : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerJoin : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerJoinWaitingRoom : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerServerWaitingRoom : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerScoreBoard : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class MultiplayerOnlineLogin : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
