#include "GameStates/GameState.h"

#include "game/UI_SWF/SWFMenu.h"

// The level's minimap gets the touches after the menu once a level exists.

void GameState::OnTouchDown(int x, int y, uintptr_t id)
{
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnTouch(x, y, id);
}

void GameState::OnTouchUp(int x, int y, uintptr_t id)
{
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnUnTouch(x, y, id);
}

void GameState::OnTouchMoved(int x, int y, uintptr_t id)
{
    if (SWFMenu* menu = GetCurrentMenu())
        menu->OnMoveTouch(x, y, id);
}
