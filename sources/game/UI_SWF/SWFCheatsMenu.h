#pragma once
// The pause menu's development screen: the two game cheats (invulnerability,
// no weapon cooldown), ending the level with extra experience, and unlocking
// everything in the profile.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

class SWFCheatsMenu : public AbstractMenu
{
public:
    // The experience "EndLevel" adds before the debriefing counts it.
    static const int kEndLevelExperience = 4000;

    SWFCheatsMenu() : AbstractMenu(pausestate::CheatsMenu) {}
    void Create() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
};
