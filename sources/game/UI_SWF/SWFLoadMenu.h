#pragma once
// The loading screen's holder.
#include "game/UI_SWF/SWFMenu.h"

class SWFLoadMenu : public SWFMenu
{
public:
    // Releases the loading screen's resources before the flight starts.
    // PENDING(menus): the loading movie's resources.
    void FreeResources() {}
};
