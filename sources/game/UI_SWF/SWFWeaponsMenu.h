#pragma once
// The front end's weapon-packs screen (state "WeaponsPacksMenu").
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class WeaponsMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
