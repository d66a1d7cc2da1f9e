#include "game/UI_SWF/SWFLevelSelection.h"
