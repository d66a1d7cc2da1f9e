#include "game/UI_SWF/SWFMultiplayerMenus.h"
