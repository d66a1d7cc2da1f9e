#include "game/UI_SWF/SWFAchievementsMenu.h"
