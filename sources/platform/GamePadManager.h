#pragma once
// Owner of the virtual pad (only pad 0 exists).
#include "game/CSingleton.h"
#include "platform/GamePad.h"

class GamePadManager : public CSingleton<GamePadManager>
{
public:
    // Pad 0, or null for any other index.
    GamePad* GetGamePad(int index) { return index == 0 ? &m_pad : nullptr; }

private:
    GamePad m_pad;
};
