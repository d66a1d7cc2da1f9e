#pragma once
// Holder of one Flash menu movie. For now only the operations that the game
// object and the game states call; the movie, its touch areas and cursors come
// with the menus.
#include <cstdint>

class MenuFX;

class SWFMenu
{
public:
    virtual ~SWFMenu() {}

    virtual void Init() {}
    virtual void Deinit() {}
    virtual void ProcessLocalization() {}
    virtual void Update(unsigned elapsedMs) {}
    virtual void Render() {}
    virtual void OnTouch(int x, int y, uintptr_t id) {}
    virtual void OnUnTouch(int x, int y, uintptr_t id) {}
    virtual void OnMoveTouch(int x, int y, uintptr_t id) {}
    virtual void OnGameInterrupt() {}
    // Forgets every touch cursor.
    virtual void ClearCursors() {}

    // The menu layer object; null while no movie is loaded.
    MenuFX* m_pMenuFX = nullptr;
};
