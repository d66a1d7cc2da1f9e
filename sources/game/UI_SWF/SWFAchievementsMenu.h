#pragma once
// The front end's achievements screen (state "achievMenu").
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class AchievementsMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
