#pragma once
// Owner of the virtual pad (only pad 0 exists).
#include "platform/GamePad.h"

class GamePadManager
{
public:
    static GamePadManager* GetInstance();
    static GamePadManager* PeekInstance() { return s_instance; }
    ~GamePadManager();

    GamePad* GetGamePad(int index) { return index == 0 ? &m_pad : nullptr; }

private:
    static GamePadManager* s_instance;
    GamePad m_pad;
    // Per pad, a copy of its pressed, released and held masks.
    uint32_t m_saved[3] = {0, 0, 0};
};
