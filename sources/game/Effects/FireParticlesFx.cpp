/*
 * Builds the fire and smoke particle nodes once, then reuses them: a restart swaps in new emitters
 * and adds affectors chosen by type, and the per-frame update moves the nodes. Control runs
 * through m_elapsed, which SetParticles zeroes and Update advances until it passes m_duration.
 * Emission then stops, and a second clock, m_fadeClock, lets the remaining particles die out
 * before the nodes are hidden. SetParticles must come before Update has any effect, because nodes
 * start hidden and Update skips hidden ones.
 */
#include "game/Effects/FireParticlesFx.h"

#include "game/Effects/FxCommon.h"
#include "game/Scene3d.h"

#include "scene/IParticleEmitter.h"
#include "scene/IParticleSystemSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/SColor.h"

#include <initializer_list>

namespace
{
typedef FireParticlesFx::vec3 vec3;
typedef engine::video::SColor Colour;
using engine::scene::IParticleSystemSceneNode;

IParticleSystemSceneNode* MakeNode(float size, unsigned type, const char* texture, engine::scene::E_CULLING_TYPE cull)
{
    engine::scene::ISceneManager* scene = fx::Scene();
    IParticleSystemSceneNode* node =
        scene ? scene->addParticleSystemSceneNode(false, nullptr, -1, vec3(0.f, 0.f, 0.f)) : nullptr;
    if (!node)
        return nullptr;
    // This reference is the one the destructor drops, so the pointer stays valid even if the scene
    // lets go of the node first.
    node->grab();
    node->setParticleSize({size, size});
    fx::SetEffectMaterial(node, type, fx::Texture(texture));
    node->setMaterialFlag(engine::video::EMF_BACK_FACE_CULLING, false);
    node->setMaterialFlag(engine::video::EMF_ZBUFFER, true);
    node->setAutomaticCulling(cull);
    node->setVisible(false);
    return node;
}

void Spin(IParticleSystemSceneNode* node, unsigned period, float variation)
{
    // A null node is a normal case: a smoke-only effect has no m_smoke, and MakeNode can fail. The
    // helpers below make the same test, so callers need not.
    if (!node)
        return;
    engine::scene::IParticleAffector* a = node->createSpinAffector(period, variation);
    node->addAffector(a);
    // The create call hands over one reference and the node takes its own, so ours is released
    // here.
    a->drop();
}

// Replaces the node's emitter, so unlike the affectors nothing of the previous run's emission
// carries over. A rateHigh of 0 means a fixed rate; a call with 2 and 3 gives a range.
void Emit(IParticleSystemSceneNode* node, const vec3& direction, unsigned rate, Colour low, Colour high,
          unsigned lifeLow, unsigned lifeHigh, int angle, unsigned rateHigh = 0)
{
    if (!node)
        return;
    engine::scene::IParticleEmitter* e =
        node->createPointEmitter(direction, rate, rateHigh ? rateHigh : rate, low, high, lifeLow, lifeHigh, angle);
    node->setEmitter(e);
    e->drop();
}

void Grow(IParticleSystemSceneNode* node, float size, float variation, unsigned grow, unsigned fade)
{
    if (!node)
        return;
    engine::scene::IParticleAffector* a = node->createSizeAffector(size, variation, grow, fade);
    node->addAffector(a);
    a->drop();
}

void Fade(IParticleSystemSceneNode* node, Colour target, unsigned ms)
{
    if (!node)
        return;
    engine::scene::IParticleAffector* a = node->createFadeOutParticleAffector(target, ms);
    node->addAffector(a);
    a->drop();
}

// Colours are given red, green, blue, alpha here, as the table reads.
Colour Rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return Colour(a, r, g, b);
}

void SetDirection(IParticleSystemSceneNode* node, const vec3& d)
{
    // There is no emitter until a known type has been started.
    if (node && node->getEmitter())
        node->getEmitter()->setDirection(d);
}

vec3 Normalised(vec3 v)
{
    v.normalize();
    return v;
}
} // namespace

FireParticlesFx::FireParticlesFx(bool smokeOnly) : m_smokeOnly(smokeOnly)
{
    if (smokeOnly) {
        m_fire =
            MakeNode(70.f, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, "smoke2.tga", engine::scene::EAC_BOX);
        if (m_fire)
            Scene3d::SetFogToAll(m_fire, true);
        // m_smoke keeps its null initial value, which is how the other methods recognise the
        // effect with one node.
        return;
    }
    m_fire = MakeNode(70.f, engine::video::EMT_TRANSPARENT_ADD_COLOR, "smoke1.tga", engine::scene::EAC_FRUSTUM_BOX);
    Spin(m_fire, 2000, 100.f);
    m_smoke = MakeNode(1400.f, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, "smoke2.tga",
                       engine::scene::EAC_FRUSTUM_BOX);
    Spin(m_smoke, 18000, 5.f);
}

FireParticlesFx::~FireParticlesFx()
{
    if (m_fire)
        m_fire->drop();
    if (m_smoke)
        m_smoke->drop();
}

vec3 FireParticlesFx::GetPosition() const
{
    return m_fire ? m_fire->getPosition() : vec3();
}

void FireParticlesFx::Park()
{
    for (IParticleSystemSceneNode* node : {m_fire, m_smoke}) {
        if (!node)
            continue;
        // Hiding is what stops the effect, since Update tests visibility. The clocks keep their
        // values until the next SetParticles.
        node->setVisible(false);
        node->setPosition(vec3(-2000.f, -2000.f, -2000.f));
    }
}

void FireParticlesFx::SetParticles(int type, const vec3& position, const vec3& direction, float speed)
{
    // Cleared on each restart, so a caller of type 3 has to write its target after this call;
    // until then the fire hangs about the world origin.
    m_target = vec3(0.f, 0.f, 0.f);
    m_finished = false;
    m_fadeClock = 0;
    m_type = type;
    m_elapsed = 0;
    m_direction = Normalised(direction);
    m_start = position;
    m_speed = speed;
    const vec3 zero(0.f, 0.f, 0.f);
    const Colour clear(0, 0, 0, 0);
    switch (type) {
    case 0:
        m_duration = 2500;
        Emit(m_fire, zero, 25, Rgba(255, 220, 100, 130), Rgba(255, 220, 100, 110), 600, 800, 2);
        Grow(m_fire, 2300.f, 30.f, 80, 200);
        Fade(m_fire, clear, 600);
        Emit(m_smoke, zero, 40, Rgba(0, 0, 0, 80), Rgba(120, 120, 120, 80), 1800, 1800, 5);
        Grow(m_smoke, 3600.f, 60.f, 1700, 0);
        Fade(m_smoke, clear, 1800);
        break;
    case 1:
        m_duration = 2000;
        Emit(m_fire, zero, 30, Rgba(255, 220, 100, 80), Rgba(255, 220, 100, 80), 500, 600, 2);
        Grow(m_fire, 600.f, 30.f, 80, 200);
        Fade(m_fire, clear, 600);
        Emit(m_smoke, zero, 40, Rgba(0, 0, 0, 80), Rgba(0, 0, 0, 80), 1400, 1400, 5);
        Grow(m_smoke, 1000.f, 50.f, 1400, 0);
        Fade(m_smoke, clear, 1400);
        break;
    case 2:
        // The given height is replaced so that the fire always leans upwards. A direction of (1,
        // 0, 0) becomes (1, 0, 0.8) and, normalised, about (0.78, 0, 0.62); the smoke below
        // doubles Z again and rises more steeply, at about (0.53, 0, 0.85).
        m_direction = Normalised(vec3(m_direction.X, m_direction.Y, 0.8f));
        m_speed = 250.f;
        m_duration = 10000;
        Emit(m_fire, m_direction, 20, Rgba(255, 220, 100, 130), Rgba(255, 150, 130, 130), 500, 600, 2);
        Grow(m_fire, 2000.f, 30.f, 30, 400);
        Fade(m_fire, clear, 400);
        Emit(m_smoke, Normalised(vec3(m_direction.X, m_direction.Y, 2.f * m_direction.Z)), 10, Rgba(0, 0, 0, 80),
             Rgba(0, 0, 0, 80), 2500, 2500, 5);
        Grow(m_smoke, 5000.f, 50.f, 400, 0);
        Fade(m_smoke, clear, 500);
        break;
    case 3:
        // Types 2, 3 and 4 set their own speed and ignore the argument.
        m_speed = 700.f;
        m_duration = 10000;
        // The same 6000 unit offset as in Update, which from then on measures it from m_target
        // instead of position.
        m_start = position + m_direction * 6000.f;
        Emit(m_fire, m_direction, 14, Rgba(255, 240, 50, 130), Rgba(255, 240, 70, 130), 500, 600, 2);
        Grow(m_fire, 12000.f, 30.f, 30, 400);
        Fade(m_fire, clear, 400);
        Emit(m_smoke, m_direction, 16, Rgba(250, 250, 250, 120), Rgba(200, 200, 200, 120), 1700, 1700, 4);
        Grow(m_smoke, 15000.f, 10.f, 500, 0);
        Fade(m_smoke, Rgba(220, 220, 220, 0), 700);
        break;
    case 4:
        m_direction = Normalised(vec3(50.f, 50.f, 100.f));
        m_speed = 6.f;
        m_duration = 1000;
        Emit(m_fire, m_direction * 6.f, 2, Rgba(0, 0, 0, 130), Rgba(30, 30, 30, 130), 8500, 9600, 6, 3);
        Spin(m_fire, 15000, 5.f);
        Grow(m_fire, 45000.f, 30.f, 10000, 0);
        Fade(m_fire, Rgba(50, 50, 50, 0), 3500);
        break;
    default:
        break;
    }
    for (IParticleSystemSceneNode* node : {m_fire, m_smoke}) {
        if (!node)
            continue;
        node->setPosition(m_start);
        node->setVisible(true);
    }
}

void FireParticlesFx::Update(float dt)
{
    float k = 0.f;
    if (m_fire && m_fire->isVisible()) {
        // The fade phase: no movement, just the wait for live particles to die. At 20 ms a frame,
        // 80 calls reach 1600 and the 81st, at 1620, hides the nodes. m_finished is cleared here,
        // so it stays true for one update and must be polled every frame.
        if (m_elapsed > m_duration) {
            m_finished = false;
            m_fadeClock += static_cast<int>(dt);
            if (m_fadeClock >= 1601) {
                m_fire->setVisible(false);
                if (m_smoke)
                    m_smoke->setVisible(false);
            }
            return;
        }
        // The layers are settled on the first update of a run. A tie counts as the fire being
        // nearer, which is the state SetParticles leaves by placing both nodes at m_start.
        if (m_elapsed == 0 && m_smoke) {
            const vec3 camera = fx::CameraPosition();
            const bool fireNearer =
                m_fire->getPosition().getDistanceFromSQ(camera) <= m_smoke->getPosition().getDistanceFromSQ(camera);
            m_fire->setRenderingLayer(fireNearer ? 0 : 1);
            m_smoke->setRenderingLayer(fireNearer ? 1 : 0);
        }
        // The distance covered this frame: 250 units a second over 20 ms gives 5.
        k = dt / 1000.f * m_speed;
        switch (m_type) {
        case 2:
            SetDirection(m_fire, m_direction * k);
            SetDirection(m_smoke, m_direction * k);
            if (m_smoke)
                m_smoke->setPosition(m_fire->getPosition() + m_direction * 400.f);
            break;
        case 3:
            SetDirection(m_fire, m_direction * k);
            SetDirection(m_smoke, m_direction * k);
            m_fire->setPosition(m_target + m_direction * 6000.f);
            if (m_smoke)
                m_smoke->setPosition(m_fire->getPosition() + m_direction * 200.f);
            break;
        case 4:
            // The clock restarts each frame, so a smoke column does not run out in normal frames;
            // it lasts until it is parked or restarted.
            m_elapsed = 0;
            break;
        default:
            m_speed = m_speed * 99.f / 100.f;
            // Above a height of 5000 the path bends down, by 0.005 in Z for a 20 ms frame, and is
            // normalised again so that k remains a true distance.
            if (m_fire->getPosition().Z > 5000.f) {
                m_direction.Z -= dt / 1000.f * 0.25f;
                m_direction.normalize();
            }
            m_fire->setPosition(m_fire->getPosition() + m_direction * k);
            // Particles leave backwards along the path, which draws the tail behind the moving
            // fire.
            SetDirection(m_fire, -m_direction);
            break;
        }
        m_elapsed += static_cast<int>(dt);
        // Zero rates stop new particles while those already alive finish their lives, which is
        // what the fade phase waits for.
        if (m_elapsed > m_duration) {
            for (IParticleSystemSceneNode* node : {m_fire, m_smoke}) {
                if (node && node->getEmitter()) {
                    node->getEmitter()->setMaxParticlesPerSecond(0);
                    node->getEmitter()->setMinParticlesPerSecond(0);
                }
            }
            m_finished = true;
        }
    }
    // Types 2 and 3 have already placed their smoke at a fixed lead from the fire. For the rest it
    // goes one frame's step ahead of the fire, with k still 0 if the fire was not updated.
    if (m_smoke && m_smoke->isVisible() && m_type != 2 && m_type != 3) {
        m_smoke->setPosition(m_fire->getPosition() + m_direction * k);
        SetDirection(m_smoke, -m_direction);
    }
}
