#pragma once
// The pause menu's holder.
#include "game/UI_SWF/SWFMenu.h"

class SWFInGameMenu : public SWFMenu
{
};
