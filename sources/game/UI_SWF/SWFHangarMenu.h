#pragma once
// The front end's hangar screen (state "HangarMenu"): the aircraft carousel over
// the 3D hangar scene.
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class HangarMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
