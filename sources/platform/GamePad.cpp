#include "platform/GamePad.h"

void GamePad::KeyboardUpdateKeys()
{
    const uint32_t both = m_pendingPresses & m_pendingReleases;
    m_pressed = m_pendingPresses & ~(m_pressed | m_held);
    m_held = ((m_held | m_pendingPresses) & ~m_pendingReleases) | both;
    m_released = m_pendingReleases & ~m_released;
    // A key pressed and released between two updates is held for one update
    // and released at the next.
    m_pendingReleases = both;
    m_pendingPresses = 0;
}

void GamePad::Reset()
{
    *this = GamePad();
}
