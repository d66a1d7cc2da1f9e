#pragma once
// The debriefing's holder; the debriefing state owns it.
#include "game/UI_SWF/SWFMenu.h"

class SWFDebriefingMenu : public SWFMenu
{
};
