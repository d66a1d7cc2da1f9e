#include "game/UI_SWF/SWFHangarMenu.h"
