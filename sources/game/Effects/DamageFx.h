#pragma once
// A short burst of flame and black smoke drawn with billboards: a ring of 12
// flames, one new every 80 ms, each living 700 ms, drifting back along the
// owner's flight, a smoke billboard trailing each flame. A damage burst (the
// player's hits) fades in and out over 4.5 s and stops; a billboard fire (a
// missile trail's head, from the effects manager's pool) has no smoke, bigger
// flames and runs as long as it is updated. The owner is found by index each
// frame, so a dead owner only stops the drift. The billboards belong to the
// scene; the effect keeps a reference to each.
#include "core/array.h"
#include "core/vector3d.h"

namespace engine
{
namespace scene
{
class IBillboardSceneNode;
} // namespace scene
} // namespace engine

class CDynamicObject;

class DamageFx
{
public:
    typedef engine::core::vector3d<float> vec3;
    static const int kFlames = 12;

    DamageFx(CDynamicObject* owner, bool billboardFire);
    ~DamageFx();

    void StartDamage(int delay);
    // dt in milliseconds; point is where the fire burns.
    void Update(unsigned dt, vec3 point);
    void SetAllVisible(bool v);

    int m_ownerIndex = -1;
    bool m_billboardFire;
    int m_nextFlame = 0;
    int m_elapsed = 4500;
    int m_spawnClock = 700;
    int m_startDelay = 0;
    int m_delayClock = 0;
    engine::scene::IBillboardSceneNode* m_flames[kFlames] = {};
    engine::scene::IBillboardSceneNode* m_smoke[kFlames] = {};
    int m_ages[kFlames];
    int m_peakAlpha = 140, m_red = 250, m_greenStart = 240, m_blueStart = 150;
};
