/*
 * Animates a fixed pool of twelve flame billboards, reused in a ring, with a matching set of smoke
 * billboards when the effect is a damage burst. The constructor creates the billboards hidden,
 * StartDamage rewinds the clocks and colours, and Update then waits out the delay, releases slots
 * and moves, sizes and tints the live ones. A slot's age drives its visibility: 0 is newborn, 700
 * or more is expired. Until StartDamage runs, a damage burst sits at its end time, so Update does
 * nothing for it.
 */
#include "game/Effects/DamageFx.h"

#include "game/Effects/FxCommon.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "gameutil/GameMath.h"

#include "scene/IBillboardSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/SColor.h"

namespace
{
// Returns null when there is no scene or the scene gives no billboard, which is why the pool's
// pointers are checked before each use.
engine::scene::IBillboardSceneNode* MakeBillboard(unsigned type, const char* texture)
{
    engine::scene::ISceneManager* scene = fx::Scene();
    engine::scene::IBillboardSceneNode* b =
        scene ? scene->addBillboardSceneNode(nullptr, {10.f, 10.f}, DamageFx::vec3(0.f, 0.f, 0.f), -1) : nullptr;
    if (!b)
        return nullptr;
    // Balanced by the drop in the destructor; it keeps the pointer valid even if the scene lets go
    // of the node first.
    b->grab();
    fx::SetEffectMaterial(b, type, fx::Texture(texture));
    b->setAutomaticCulling(engine::scene::EAC_FRUSTUM_BOX);
    return b;
}

int Truncated(float v)
{
    return static_cast<int>(v);
}
} // namespace

DamageFx::DamageFx(CDynamicObject* owner, bool billboardFire)
    : m_ownerIndex(owner ? owner->m_index : -1), m_billboardFire(billboardFire)
{
    for (auto& flame : m_flames)
        flame = MakeBillboard(engine::video::EMT_TRANSPARENT_ADD_COLOR, "smoke1.tga");
    if (!billboardFire)
        for (auto& smoke : m_smoke)
            smoke = MakeBillboard(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, "smoke2.tga");
    for (int& age : m_ages)
        age = 700;
    // Nothing burns until started: shown, the idle pool drew at the origin every frame.
    SetAllVisible(false);
}

DamageFx::~DamageFx()
{
    for (int i = 0; i < kFlames; ++i) {
        if (m_flames[i])
            m_flames[i]->drop();
        if (m_smoke[i])
            m_smoke[i]->drop();
    }
}

void DamageFx::StartDamage(int delay)
{
    m_startDelay = delay;
    m_delayClock = 0;
    m_nextFlame = 0;
    m_elapsed = 0;
    // Already past the 80 ms spawn interval, so the first update after the delay lights a flame at
    // once.
    m_spawnClock = 700;
    m_peakAlpha = 140;
    m_red = 250;
    m_greenStart = 240;
    m_blueStart = 150;
    for (int& age : m_ages)
        age = 700;
    SetAllVisible(false);
}

void DamageFx::SetAllVisible(bool v)
{
    for (int i = 0; i < kFlames; ++i) {
        if (m_flames[i])
            m_flames[i]->setVisible(v);
        if (m_smoke[i])
            m_smoke[i]->setVisible(v);
    }
}

void DamageFx::Update(unsigned dt, vec3 point)
{
    // The update that completes the delay is swallowed too: with a delay of 100 and steps of 40,
    // three calls return here and the fourth burns.
    if (m_delayClock < m_startDelay) {
        m_delayClock += static_cast<int>(dt);
        return;
    }
    if (!m_billboardFire && m_elapsed >= 4500)
        return;
    m_elapsed += static_cast<int>(dt);
    m_spawnClock += static_cast<int>(dt);
    // At most one flame starts per update and the remainder is dropped, so 33 ms steps give one
    // every 99 ms. Twelve slots at 80 ms or more take at least 960 ms to come round, longer than
    // the 700 ms life, so a slot has expired before it is reused.
    if (m_spawnClock >= 80) {
        if (!m_billboardFire && m_elapsed > 320 && m_smoke[m_nextFlame])
            m_smoke[m_nextFlame]->setVisible(true);
        if (m_flames[m_nextFlame])
            m_flames[m_nextFlame]->setVisible(true);
        m_ages[m_nextFlame] = 0;
        m_spawnClock = 0;
        m_nextFlame = m_nextFlame + 1 >= kFlames ? 0 : m_nextFlame + 1;
    }
    int top = m_peakAlpha, green = m_greenStart, blue = m_blueStart;
    if (!m_billboardFire) {
        const float e = static_cast<float>(m_elapsed);
        const int in = Truncated(LinealInter(e, 900.f, 0.f, static_cast<float>(m_peakAlpha)));
        const int out = Truncated(LinealInter(e, 4500.f, static_cast<float>(m_peakAlpha), 0.f));
        // The lower ramp wins: at 450 ms the rise gives 70 and the fall 126, so 70; at 2700 ms the
        // fall's 56 holds. They cross at 750 ms.
        top = in < out ? in : out;
        green = Truncated(LinealInter(e, 4500.f, static_cast<float>(m_greenStart), 60.f));
        blue = Truncated(LinealInter(e, 4500.f, static_cast<float>(m_blueStart), 20.f));
    }
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* owner = m_ownerIndex != -1 && level ? level->FindObj(m_ownerIndex) : nullptr;
    for (int i = 0; i < kFlames; ++i) {
        engine::scene::IBillboardSceneNode* flame = m_flames[i];
        if (m_ages[i] >= 700) {
            if (flame)
                flame->setVisible(false);
            continue;
        }
        if (flame)
            flame->setVisible(true);
        m_ages[i] += static_cast<int>(dt);
        const float age = static_cast<float>(m_ages[i]);
        const int smokeSize = Truncated(LinealInter(age, 700.f, 16.f, 35.f));
        int flameSize;
        if (m_billboardFire)
            flameSize = Truncated(LinealInter(age, 700.f, 30.f, 120.f));
        else if (m_ages[i] < 350)
            flameSize = Truncated(LinealInter(age, 350.f, 15.f, 22.f));
        else
            flameSize = Truncated(LinealInter(age - 350.f, 350.f, 22.f, 18.f));
        vec3 j;
        j.Z = getRand(-0.5f, 0.5f);
        j.Y = getRand(-0.5f, 0.5f);
        j.X = getRand(-0.5f, 0.5f);
        vec3 drift;
        // The division is on integers, so the drift grows in steps, one forward vector per 10 ms
        // of age.
        if (owner)
            drift = -owner->m_forward * static_cast<float>(m_ages[i] / 10);
        const vec3 at = point + drift + j;
        const int fade = Truncated(LinealInter(age, 700.f, static_cast<float>(m_peakAlpha), 5.f));
        int a = fade < top ? fade : top;
        // Age and elapsed time can overshoot their ranges in the last step, and a negative alpha
        // would wrap in the unsigned cast below.
        if (a < 0)
            a = 0;
        if (flame) {
            flame->setPosition(at);
            flame->setSize({static_cast<float>(flameSize), static_cast<float>(flameSize)});
            flame->setColor(engine::video::SColor(static_cast<unsigned>(a), static_cast<unsigned>(m_red),
                                                  static_cast<unsigned>(green), static_cast<unsigned>(blue)));
        }
        if (engine::scene::IBillboardSceneNode* smoke = m_smoke[i]) {
            if (owner)
                smoke->setPosition(at - owner->m_forward * 40.f + j * 2.f);
            smoke->setSize({static_cast<float>(smokeSize), static_cast<float>(smokeSize)});
            smoke->setColor(engine::video::SColor(static_cast<unsigned>(a), 0, 0, 0));
        }
    }
}
