#include "game/UI_SWF/SWFWeaponsMenu.h"
