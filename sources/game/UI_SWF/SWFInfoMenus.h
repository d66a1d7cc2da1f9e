#pragma once
// The front end's information screens: information, help, the satellite
// pictures and the about screens.
// Each state is constructed with its state name, the instance name of its clip;
// the front end's holder owns it.
#include "game/UI_SWF/AbstractMenu.h"

class InfoMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class HelpMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class GeoEye1Menu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class IkonosMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class GeoEyeMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class GeoEyeAboutMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class AboutVyreMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
