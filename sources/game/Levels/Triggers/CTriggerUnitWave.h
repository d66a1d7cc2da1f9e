#pragma once
// The trigger that spawns a wave of units; objects read whether it spawned.
// PENDING(triggers): the wave trigger itself; this stand-in keeps the flag.
class CTriggerUnitWave
{
public:
    bool m_spawned = false;
};
