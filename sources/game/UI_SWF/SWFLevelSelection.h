#pragma once
// The front end's level selection (state "levelSelection") and briefing
// (state "levelBriefing").
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class LevelSelectionMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class SWFBriefing : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
