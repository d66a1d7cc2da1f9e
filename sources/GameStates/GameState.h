#pragma once
// Base of the game's states: a state of the game object that also takes touches.
#include "GameStates/IState.h"

#include "ITouchListener.h"

class IGame;
class SWFMenu;

class GameState : public IState<IGame>, public ITouchListener
{
public:
    explicit GameState(const char* name) : IState<IGame>(name) {}

    // The menu holder that receives this state's touches; none by default.
    virtual SWFMenu* GetCurrentMenu() { return nullptr; }
    // By default a touch goes to the current menu holder.
    void OnTouchDown(int x, int y, uintptr_t id) override;
    void OnTouchUp(int x, int y, uintptr_t id) override;
    void OnTouchMoved(int x, int y, uintptr_t id) override;
    void OnTouchCancelled(int x, int y, uintptr_t id) override {}
    virtual void OnGameInterrupt() {}
    virtual void OnGameResume() {}
};
