#include "platform/GamePad.h"

void GamePad::KeyboardUpdateKeys()
{
    const uint32_t both = m_pendingPresses & m_pendingReleases;
    m_pressed = m_pendingPresses & ~(m_pressed | m_held);
    m_held = ((m_held | m_pendingPresses) & ~m_pendingReleases) | both;
    m_released = m_pendingReleases & ~m_released;
    // A key pressed and released between two updates gets both its press and
    // its release edge at the next update and is held during that update only;
    // the release carried over takes it out of the held keys at the update
    // after, without a second release edge.
    m_pendingReleases = both;
    m_pendingPresses = 0;
}

void GamePad::Reset()
{
    *this = GamePad();
}
