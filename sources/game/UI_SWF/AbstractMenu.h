#pragma once
// A menu state of a menu movie, as the game states see it: its name and its own
// 3D drawing (the hangar and weapons screens draw the aircraft).
// PENDING(menus): the menu layer's menu states replace this stand-in.
#include "core/string.h"

class AbstractMenu
{
public:
    explicit AbstractMenu(const char* name) : m_name(name) {}
    virtual ~AbstractMenu() {}

    const char* GetName() const { return m_name.c_str(); }
    virtual void Render() {}

private:
    engine::core::stringc m_name;
};
