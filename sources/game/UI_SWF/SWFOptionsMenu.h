#pragma once
// The front end's settings screens: the options ("Option": sound, controls,
// advanced and language tabs, three dragged bars) and the initial settings
// shown once before a profile's first mission ("initialSettings"). Every change
// is saved to the settings at once. The holder owns the states.
#include "game/UI_SWF/AbstractMenu.h"

class OptionsMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    ~OptionsMenu() override {}
};

class InitialSettings : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void Show() override;
    void Update(int ms) override {}
    void OnFSCommand(const char* command, const char* argument) override;
};
