#pragma once
// Holder of one Flash menu movie: loads and releases the movie, passes touches
// to it after hit-testing its touch areas, and owns its menu layer object
// (null while no movie is loaded). Holders also take game messages.
// PENDING(menus): the menus fill the holders; this stand-in loads no movie: its
// Init only makes an empty menu layer object, so that the game's "loaded"
// branches run.
#include "game/Messages/IMessageListener.h"
#include "game/UI_SWF/MenuFX.h"

#include <cstdint>

class SWFMenu : public IMessageListener
{
public:
    ~SWFMenu() override { Deinit(); }

    virtual void Init()
    {
        if (!m_pMenuFX)
            m_pMenuFX = new MenuFX();
    }
    virtual void Deinit()
    {
        delete m_pMenuFX;
        m_pMenuFX = nullptr;
    }
    virtual void ProcessLocalization() {}
    virtual void Update(unsigned elapsedMs) {}
    virtual void Render() {}
    virtual void OnTouch(int x, int y, uintptr_t id) {}
    virtual void OnUnTouch(int x, int y, uintptr_t id) {}
    virtual void OnMoveTouch(int x, int y, uintptr_t id) {}
    virtual void OnGameInterrupt() {}
    // Forgets every touch cursor.
    virtual void ClearCursors() {}

    int GetSenderType() override { return 0; }

    // The menu layer object; null while no movie is loaded.
    MenuFX* m_pMenuFX = nullptr;
};
