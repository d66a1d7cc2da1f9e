#pragma once
// The virtual pad: 32 key bits with press and release edges computed once per
// game update from what the on-screen controls reported since the last one.
#include <cstdint>

class GamePad
{
public:
    void KeyboardKeyPressed(uint32_t mask) { m_pendingPresses |= mask; }
    void KeyboardKeyReleased(uint32_t mask) { m_pendingReleases |= mask; }
    // The key update, once per game update.
    void KeyboardUpdateKeys();
    void Reset();

    uint32_t GetKeysPressed() const { return m_pressed | m_devicePressed; }
    uint32_t GetKeysReleased() const { return m_released | m_deviceReleased; }
    uint32_t GetKeys() const { return m_held | m_deviceKeys; }
    // Keys held for more than one update.
    uint32_t GetKeysHold() const { return (m_deviceKeys | m_held) & ~(m_devicePressed | m_pressed); }

private:
    uint32_t m_pressed = 0;
    uint32_t m_released = 0;
    uint32_t m_held = 0;
    uint32_t m_pendingPresses = 0;
    uint32_t m_pendingReleases = 0;
    // A hardware pad would fill these; there is none on this platform.
    uint32_t m_devicePressed = 0;
    uint32_t m_deviceReleased = 0;
    uint32_t m_deviceKeys = 0;
};
