/*
 * Animates the engine flames and drives the engine loops from the same state. Each Update moves
 * m_size and m_intensity towards the targets of the owner's speed state, turns the size into an
 * engine level for SetEngineSoundMix, and then places the billboards. The round layout does this
 * in Update and PlaceFlame, the rectangular one in UpdateRectAfterburner. MakeAfterburners has to
 * run after the dummy list is filled, because the second flame is made only when there is more
 * than one dummy.
 */
#include "game/Effects/AfterburnerFX.h"

#include "game/Effects/FxCommon.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "gameutil/GameMath.h"

#include "scene/IBillboardSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/SColor.h"

#include "CSoundPackDef.h"

#include <algorithm>
#include <cmath>

float old_sound = 0.f;

namespace
{
// The rectangular nozzles' glow and hot core (world units).
const float kRectGlow = 6.f;
const float kRectCore = 4.f;

unsigned char Byte(float v)
{
    // The step through int cuts off the fraction and keeps a value outside 0 to 255 a defined
    // wrap; converting such a float straight to unsigned char is undefined. Callers are expected
    // to stay within the range.
    return static_cast<unsigned char>(static_cast<int>(v));
}

float Clamp01(float v)
{
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

void SetVolume(unsigned id, float volume)
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->SetSoundVolume(id, volume);
}

// The engine's scale in the current view: full behind the aircraft, half elsewhere.
float ViewScale()
{
    return fx::CameraType() == 1 ? 1.f : 0.5f;
}

// The flame's size moves with the speed state: towards 8 braking, 11 cruising, 14
// with the afterburner.
void SpoolFlame(float& size, int state, float dt)
{
    // Cruise is approached from both sides, and the clamps stop the size from overshooting on a
    // long frame. Going from 11 to 14 takes a third of a second, coming back about 1.7 seconds. A
    // size still below 8, such as the initial 5, jumps to 8 at once in state 0. Other states hold
    // the size.
    switch (state) {
    case 0:
        size = std::max(8.f, size - 1.8f * dt);
        break;
    case 1:
        size = size > 11.f ? std::max(11.f, size - 1.8f * dt) : std::min(11.f, size + 1.8f * dt);
        break;
    case 2:
        size = std::min(14.f, size + 9.f * dt);
        break;
    default:
        break;
    }
}
} // namespace

void ResetEngineSoundMix()
{
    old_sound = 0.f;
}

void SetEngineSoundMix(float f, float scale, float pitch)
{
    // Each pair crossfades at equal power (no dip half way); throttled back the engine
    // is quieter than at cruise, with the afterburner louder.
    f = Clamp01(f);
    // The square roots make the squares of the two fading gains add up to 1 before the levels are
    // applied. At f = 0.75, t is 0.5: cruise is 0.71 and the burner 0.71 * 1.25 = 0.88. At f =
    // 0.25 the brake loop gets 0.71 * 0.5 = 0.35 and cruise again 0.71.
    float brake = 0.f, cruise = 0.f, burner = 0.f;
    if (f >= 0.5f) {
        const float t = 2.f * (f - 0.5f);
        cruise = std::sqrt(1.f - t);
        burner = std::sqrt(t) * kAfterburnerLevel;
    } else {
        const float t = 2.f * f;
        brake = std::sqrt(1.f - t) * kIdleLevel;
        cruise = std::sqrt(t);
    }
    // All three volumes are written on every call, zeros included; otherwise a loop that has faded
    // out would stay at its last volume.
    SetVolume(soundrow::kPlaneNormalThrust, cruise * scale);
    SetVolume(soundrow::kPlaneAfterburner, burner * scale);
    SetVolume(soundrow::kPlaneBrakes, brake * scale);
    if (VyreGame* game = VyreGame::GetInstance())
        for (unsigned id : {21u, 10u, 12u})
            game->SetSoundPitch(id, pitch);
    old_sound = cruise * scale;
}

float EnginePitch(const CDynamicObject* aircraft)
{
    if (!aircraft)
        return kCruisePitch;
    const float speed = aircraft->m_speed, slow = aircraft->m_minSpeed, cruise = aircraft->m_defaultSpeed,
                fast = aircraft->m_afterburnerSpeed;
    // Two straight lines meet at cruise. With speeds of 100 slow, 200 cruise and 400 fast, 150
    // gives 0.82 + 0.08 * 0.5 = 0.86 and 300 gives 0.9 + 0.1 * 0.5 = 0.95. The comparisons of the
    // limits prevent a division by zero when two of them coincide.
    if (speed < cruise)
        return cruise > slow ? kSlowPitch + (kCruisePitch - kSlowPitch) * Clamp01((speed - slow) / (cruise - slow))
                             : kCruisePitch;
    return fast > cruise ? kCruisePitch + (1.f - kCruisePitch) * Clamp01((speed - cruise) / (fast - cruise))
                         : kCruisePitch;
}

// A negative count becomes 0. An odd count in the rectangular layout is rounded up, 5 to 6, so
// that each glow has its core.
AfterburnerFX::AfterburnerFX(CDynamicObject* owner, int count, bool rectangular)
    : m_owner(owner), m_count(count > 0 ? count : 0), m_rectangular(rectangular)
{
    // Pairs of billboards in the rectangular layout.
    if (m_rectangular && m_count % 2 != 0)
        ++m_count;
}

AfterburnerFX::~AfterburnerFX()
{
    for (Flame* flame : m_flames) {
        if (!flame)
            continue;
        // Balances the grab in DoAfterburner; the array itself is a separate allocation and goes
        // afterwards.
        for (unsigned i = 0; i < flame->size(); ++i)
            (*flame)[i]->drop();
        delete flame;
    }
}

void AfterburnerFX::MakeAfterburners()
{
    // A flame that exists is left alone, so calling this again is harmless, and a later call can
    // add the second flame once a second dummy is known.
    if (!m_flames[0])
        m_flames[0] = DoAfterburner();
    if (m_dummies.size() > 1 && !m_flames[1])
        m_flames[1] = DoAfterburner();
}

AfterburnerFX::Flame* AfterburnerFX::DoAfterburner()
{
    // Without a scene the flame comes back empty but not null. It then counts as made, and the
    // loops over it do nothing.
    Flame* flame = new Flame();
    engine::scene::ISceneManager* scene = fx::Scene();
    if (!scene)
        return flame;
    for (int i = 0; i < m_count; ++i) {
        engine::scene::IBillboardSceneNode* b =
            scene->addBillboardSceneNode(nullptr, {10.f, 10.f}, vec3(0.f, 0.f, 0.f), -1);
        // A billboard that could not be made is skipped, so a flame can be shorter than m_count;
        // loops must go by its size().
        if (!b)
            continue;
        // The flame keeps this pointer across frames, so it needs a reference of its own in case
        // the scene lets the node go first.
        b->grab();
        fx::SetEffectMaterial(b, engine::video::EMT_TRANSPARENT_ADD_COLOR,
                              fx::Texture(i == 0 && !m_rectangular ? "afterburnerInit.tga" : "afterburner.tga"));
        flame->push_back(b);
    }
    return flame;
}

void AfterburnerFX::Update(float dt)
{
    if (!m_owner)
        return;
    // A hidden owner also skips the spooling and the sound mix: size, intensity and loop volumes
    // stay as they were until it is visible again.
    if (!m_owner->GetVisible()) {
        for (Flame* flame : m_flames)
            if (flame)
                for (unsigned i = 0; i < flame->size(); ++i)
                    (*flame)[i]->setVisible(false);
        return;
    }
    if (m_rectangular) {
        UpdateRectAfterburner(dt);
        return;
    }
    // Integer division spreads the blue channel along the flame without passing 255: with 7
    // billboards the step is 36 and the last one gets 216.
    const float step = static_cast<float>(m_count > 0 ? 255 / m_count : 0);
    switch (m_owner->m_planeSpeedState) {
    case 0:
        m_size -= 1.8f * dt;
        if (m_size < 8.f)
            m_size = 8.f;
        m_intensity -= 22.f * dt;
        if (m_intensity < 120.f)
            m_intensity = 120.f;
        break;
    case 1:
        // The size alone picks the direction, and the intensity goes along with it. Coming from
        // the afterburner at 14 and 230, the size needs 1.67 seconds to reach 11, when the
        // intensity is near 193; the other branch then cuts it to 190. Coming from 8 and 120, the
        // intensity is near 157 when the size arrives and goes on rising there.
        if (m_size > 11.f) {
            m_size -= 1.8f * dt;
            if (m_size < 11.f)
                m_size = 11.f;
            m_intensity -= 22.f * dt;
            if (m_intensity < 190.f)
                m_intensity = 190.f;
        } else {
            m_size += 1.8f * dt;
            if (m_size > 11.f)
                m_size = 11.f;
            m_intensity += 22.f * dt;
            if (m_intensity > 190.f)
                m_intensity = 190.f;
        }
        break;
    case 2:
        m_size += 9.f * dt;
        if (m_size > 14.f)
            m_size = 14.f;
        m_intensity += 22.f * dt;
        if (m_intensity > 230.f)
            m_intensity = 230.f;
        break;
    default:
        break;
    }
    // The three loops follow the flame, so the engine is heard as the throttle and
    // the afterburner set it.
    SetEngineSoundMix((m_size - 8.f) / 6.f, ViewScale(), EnginePitch(m_owner));
    PlaceFlame(m_flames[0], m_points[0], step);
    if (m_dummies.size() > 1)
        PlaceFlame(m_flames[1], m_points[1], step);
}

void AfterburnerFX::PlaceFlame(Flame* flame, const vec3& p, float step)
{
    if (!flame)
        return;
    const vec3 forward = m_owner->m_forward;
    for (unsigned n = 0; n < flame->size(); ++n) {
        engine::scene::IBillboardSceneNode* b = (*flame)[n];
        const float i = static_cast<float>(n);
        float s = m_size - 0.45f * i;
        // The loss grows with the square of the index, and this sets the flame's visible length:
        // at 120 billboard 8 is already below zero, at 230 billboard 11 still has about 19. The
        // random part makes the flame flicker.
        float a = m_intensity - i * (6.f + 1.2f * i) + getRand(-5.2f, 5.2f);
        // The billboard at the nozzle has a fixed size and at least 60 alpha, so the test below
        // never hides it.
        if (n == 0) {
            a *= 2.f;
            a = a < 60.f ? 60.f : (a > 255.f ? 255.f : a);
            s = 9.f;
        }
        if (s <= 2.5f || a <= 10.f) {
            b->setVisible(false);
            continue;
        }
        b->setVisible(true);
        vec3 j;
        j.Z = getRand(-0.25f, 0.25f);
        j.Y = getRand(-0.35f, 0.35f);
        j.X = getRand(-0.45f, 0.45f);
        // The first billboard sits steadily 2 units ahead of the nozzle point; the others trail it
        // 3 units apart, with jitter.
        if (n == 0)
            j = forward * 2.f;
        b->setPosition(p - forward * (3.f * i) + j);
        b->setSize({s, s});
        b->setColor(engine::video::SColor(Byte(a), 255, 150, Byte(i * step)));
    }
}

// Relies on Update having checked that the owner exists and is visible. Here the intensity itself,
// not the size, chooses the direction at cruise, and its targets are 50, 140 and 255.
void AfterburnerFX::UpdateRectAfterburner(float dt)
{
    switch (m_owner->m_planeSpeedState) {
    case 0:
        m_intensity -= 22.f * dt;
        if (m_intensity < 50.f)
            m_intensity = 50.f;
        break;
    case 1:
        if (m_intensity > 140.f) {
            m_intensity -= 22.f * dt;
            if (m_intensity < 140.f)
                m_intensity = 140.f;
        } else {
            m_intensity += 22.f * dt;
            if (m_intensity > 140.f)
                m_intensity = 140.f;
        }
        break;
    case 2:
        m_intensity += 22.f * dt;
        if (m_intensity > 255.f)
            m_intensity = 255.f;
        break;
    default:
        break;
    }
    // These flames keep their size; the engine's level still spools with the state.
    SpoolFlame(m_size, m_owner->m_planeSpeedState, dt);
    // Maps the size targets 8, 11 and 14 to the levels 0, 0.5 and 1; the mix clamps a smaller size
    // to 0.
    SetEngineSoundMix((m_size - 8.f) / 6.f, ViewScale(), EnginePitch(m_owner));
    const vec3 right = m_owner->m_right;
    const vec3 forward = m_owner->m_forward;
    for (int side = 0; side < 2; ++side) {
        Flame* flame = m_flames[side];
        if (!flame || (side == 1 && m_dummies.size() <= 1))
            continue;
        // Each streak runs backwards and outwards, to the right for side 0 and to the left for
        // side 1. The unit length makes the index below a distance.
        vec3 d = side == 0 ? right - forward : -right - forward;
        d.normalize();
        const vec3 p = m_points[side];
        // This is 0 only when the flame has fewer than two billboards, and then the loop that
        // divides by it does not run. The loop's i + 1 test also leaves out an unpaired last
        // billboard.
        const float pairs = static_cast<float>(flame->size() / 2);
        for (unsigned i = 0; i + 1 < flame->size(); i += 2) {
            engine::scene::IBillboardSceneNode* big = (*flame)[i];
            engine::scene::IBillboardSceneNode* small = (*flame)[i + 1];
            const vec3 at = p + d * static_cast<float>(i);
            big->setVisible(true);
            small->setVisible(true);
            big->setPosition(at);
            small->setPosition(at);
            // Each glow and core reaches well past its neighbours, 2 apart, so that
            // the flame is one streak; the white core cools along it. A core of 2
            // and a glow of 5 each stood alone: at night a string of separate dots.
            const float k = static_cast<float>(i / 2) / pairs;
            big->setSize({kRectGlow, kRectGlow});
            small->setSize({kRectCore, kRectCore});
            // With three pairs k is 0, 1/3 and 2/3: at intensity 140 the glows get alpha 140, 121
            // and 102, the cores 140, 93 and 46.
            big->setColor(engine::video::SColor(Byte(m_intensity * (1.f - 0.4f * k)), 255, 150, 150));
            small->setColor(engine::video::SColor(Byte(m_intensity * (1.f - k)), 255, 255, 255));
        }
    }
}
