#pragma once
// The front end's cross-promotion screen (state "IGPMenu").
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class IGPMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
