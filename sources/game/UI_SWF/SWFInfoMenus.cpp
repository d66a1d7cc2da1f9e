#include "game/UI_SWF/SWFInfoMenus.h"
