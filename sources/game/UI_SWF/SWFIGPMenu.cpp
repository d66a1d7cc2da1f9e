#include "game/UI_SWF/SWFIGPMenu.h"
