#pragma once
// The stack of menu states of one menu movie. The holder owns it; it owns the
// states it makes.
// PENDING(menus): the menu layer's MenuFX replaces this stand-in, whose states
// are names only.
#include "game/UI_SWF/AbstractMenu.h"

#include "core/array.h"

class MenuFX
{
public:
    ~MenuFX() { PopAll(); }

    void PushMenu(const char* name) { m_states.push_back(new AbstractMenu(name)); }
    void PopAll()
    {
        for (unsigned i = 0; i < m_states.size(); ++i)
            delete m_states[i];
        m_states.clear();
    }
    // The top menu state, or null.
    AbstractMenu* GetCurrentState() const { return m_states.empty() ? nullptr : m_states.getLast(); }

private:
    engine::core::array<AbstractMenu*> m_states;
};
