/*
 * Keeps a ring of reusable cannon shells, moves and tests them on each update, and draws the
 * visible ones as camera-facing quads in one call. A cannon takes a shell with GetBullet, which
 * sets its lifetime, and then needs Init, which sets the flight and leaves the lifetime alone.
 * Update settles which shells are alive, visible or spent; render reads those results and changes
 * no shell. The buffers are sized once for the whole ring, and drawing rewrites only the
 * positions.
 */
#include "game/Weapons/CPoolObjects.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "gameutil/GameMath.h"

#include "core/CMatrix4.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/SViewFrustum.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <algorithm>
#include <cmath>

int g_maxVisualBullets = 3;

void CPoolObjects::ResetStatics()
{
    g_maxVisualBullets = 3;
}

namespace
{
typedef engine::core::vector3d<float> vec3;

const float kVisibleDistance = 4000.f;
// A shell's tracer is a string of short dashes: the first at the shell, the
// others behind it along its path; each this long and this far from the next,
// and this many pixels across on screen wherever it is seen from.
const float kDashLength = 28.f;
const float kDashSpacing = 300.f;
const float kDashPixels = 3.5f;
const float kUnitShellHitDistance = 500.f;
const float kPlayerShellHitDistance = 2000.f;
const float kNearPlayerDistance = 15000.f;

vec3 Scatter(int x0, int x1, int y0, int y1, int z0, int z1)
{
    // Three separate statements, so that x, y and z take their random numbers in a fixed order; as
    // constructor arguments their order of evaluation would be open.
    const float x = static_cast<float>(getRand(x0, x1));
    const float y = static_cast<float>(getRand(y0, y1));
    const float z = static_cast<float>(getRand(z0, z1));
    return vec3(x, y, z);
}
} // namespace

void Bullets::Init(ObjectController* shooter, const vec3& origin, const vec3& direction, float speed, bool unitShell,
                   int range)
{
    CLevel* level = CLevel::PeekInstance();
    m_owner = shooter ? shooter->GetObject() : nullptr;
    const bool multiplayer = level && level->m_multiplayer;
    // A hit on an enemy reports this index as the shooter. A shell without a shooter has -1 as
    // well.
    m_ownerIndex = shooter && (!unitShell || multiplayer) ? shooter->m_index : -1;
    m_position = origin;
    m_direction = direction;
    // The fraction is dropped: 1250.7 becomes 1250.
    m_speed = static_cast<int32_t>(speed);
    m_unitShell = unitShell;
    m_sizeFactor = 2.f;
    m_visible = true;
    for (int k = 0; k < 3; ++k) {
        // The player passes 0: the rule then gives 200 to 398.
        const int far = range > 200 ? range : 398;
        // A range of 600 draws from 200 to 600, while 150 falls back to 398, so the upper bound
        // stays above the lower one.
        const float l = static_cast<float>(getRand(200, far));
        if (unitShell)
            m_tracers[k] = origin - direction * l + Scatter(-15, 15, -15, 15, -15, 15);
        else
            m_tracers[k] = origin + direction * l + Scatter(-15, 15, -8, 8, -15, 4);
    }
    m_tracers[3] = origin;
}

CPoolObjects::CPoolObjects() : ISceneNode(-1)
{
    for (int i = 0; i < kBulletCount; ++i)
        m_bullets[i] = new Bullets();
    // The node's box is not updated as the shells move, so culling by it would say nothing about
    // them; render tests each shell against the frustum instead.
    setAutomaticCulling(engine::scene::EAC_OFF);
    m_material.setMaterialType(13);
    m_material.setFlag(engine::video::EMF_LIGHTING, false);
    m_material.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
    m_material.setFlag(engine::video::EMF_FRONT_FACE_CULLING, false);
    // Depth is tested but not written: solid things in front hide a dash, while overlapping dashes
    // do not cut holes into each other.
    m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
    m_material.setFlag(engine::video::EMF_ZBUFFER, true);
    if (CEngine::s_driver)
        m_material.setTexture(0, CEngine::s_driver->getTexture("cannonBullet.png"));
    // 640 quads are 80 shells with at most 8 dashes each, so the arrays need not grow while
    // drawing.
    m_positions.resize(kQuadCount * 4);
    m_texCoords.resize(kQuadCount * 8);
    m_indices.resize(kQuadCount * 6);
    // Texture corners in the order in which render lays out the vertices: v[0] gets (0, 0), v[1]
    // (1, 0), v[2] (0, 1) and v[3] (1, 1). A change to one order needs the same change to the
    // other.
    static const float kCorners[8] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
    for (int q = 0; q < kQuadCount; ++q) {
        for (int k = 0; k < 8; ++k)
            m_texCoords[q * 8 + k] = kCorners[k];
        const uint16_t v = static_cast<uint16_t>(q * 4);
        // Two triangles that share the edge between the second and third corners. Quad 1 starts at
        // vertex 4 and gives 4, 5, 6 and 7, 6, 5; the last quad ends at vertex 2559, which fits 16
        // bits.
        const uint16_t pattern[6] = {
            v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 3), uint16_t(v + 2), uint16_t(v + 1)};
        for (int k = 0; k < 6; ++k)
            m_indices[q * 6 + k] = pattern[k];
    }
}

CPoolObjects::~CPoolObjects()
{
    for (int i = 0; i < kBulletCount; ++i)
        delete m_bullets[i];
}

engine::scene::ESCENE_NODE_TYPE CPoolObjects::getType() const
{
    return engine::scene::ESNT_SKY_BOX;
}

Bullets* CPoolObjects::GetBullet(bool forPlayer, int lifetime)
{
    // Shells are handed out in ring order, so the next slot holds the one taken longest ago. A
    // refused unit leaves m_next where it is, and the next request meets the same slot again.
    Bullets* b = m_bullets[m_next];
    if (b->IsAlive() && !forPlayer)
        return nullptr;
    b->m_lifetime = lifetime;
    b->m_direction = vec3(0.f, 0.f, 1.f);
    b->m_speed = 0;
    b->m_position = vec3();
    for (vec3& t : b->m_tracers)
        t = vec3();
    m_next = (m_next + 1) % kBulletCount;
    return b;
}

void CPoolObjects::Update(unsigned ms)
{
    CLevel* level = CLevel::PeekInstance();
    if (level)
        level->m_dt = ms;
    engine::scene::ICameraSceneNode* camera = CEngine::GetCamera();
    const vec3 cameraPos = camera ? camera->getAbsolutePosition() : vec3();
    for (int i = 0; i < kBulletCount; ++i) {
        Bullets* b = m_bullets[i];
        // A shell is hidden one update after its lifetime ends, so one that has just hit can still
        // be drawn once.
        if (!b->IsAlive()) {
            b->m_visible = false;
            continue;
        }
        b->m_lifetime -= static_cast<int32_t>(ms);
        // A shell covers twice m_speed in a second: speed 1000 over 16 ms gives 16 * 1000 * 2 /
        // 1000 = 32 units.
        const vec3 step = b->m_direction * (ms * static_cast<float>(b->m_speed) * 2.f / 1000.f);
        b->m_position += step;
        // The scattered points take the same step as the shell, so their offsets from it stay
        // constant and the dashes do not jitter in flight.
        for (int k = 0; k < 3; ++k)
            b->m_tracers[k] += step;
        b->m_tracers[3] = b->m_position;
        b->m_visible = (b->m_position - cameraPos).getLength() <= kVisibleDistance;
        if (!b->m_unitShell || !level)
            continue;
        // Every player or ally within reach is hit, not just the first.
        const std::vector<ObjectController*>& controllers = level->GetControllers();
        for (size_t c = 0; c < controllers.size(); ++c) {
            ObjectController* target = controllers[c];
            const int type = target->GetControllerType();
            if ((type != CONTROLLER_PLAYER && type != CONTROLLER_ALLY) || !target->GetObject())
                continue;
            if ((target->GetObject()->m_position - b->m_position).getLength() <= kUnitShellHitDistance) {
                target->CannonHit(-1);
                b->m_lifetime = 0;
            }
        }
    }
    // Hits of the player's shells on enemies are applied below, outside multiplayer only.
    if (!level || level->m_multiplayer)
        return;
    CDynamicObject* player = level->GetPlayerAircraft();
    if (!player)
        return;
    const std::vector<ObjectController*>& controllers = level->GetControllers();
    for (size_t c = 0; c < controllers.size(); ++c) {
        CDynamicObject* enemy = controllers[c]->GetObject();
        if (!enemy || !enemy->m_controller || !enemy->m_enemy)
            continue;
        // An enemy more than 15000 from the player is passed over before the 80 shells are walked,
        // even if a shell is close to it.
        if ((enemy->m_position - player->m_position).getLength() > kNearPlayerDistance)
            continue;
        for (int i = 0; i < kBulletCount; ++i) {
            Bullets* b = m_bullets[i];
            if (!b->IsAlive() || b->m_unitShell)
                continue;
            if ((b->m_position - enemy->m_position).getLength() <= kPlayerShellHitDistance) {
                // The spent shell fails the IsAlive test for later enemies, so it counts for one
                // only: the first in the controller list within 2000.
                b->m_lifetime = 0;
                enemy->m_controller->CannonHit(b->m_ownerIndex);
            }
        }
    }
}

void CPoolObjects::OnRegisterSceneNode()
{
    engine::scene::ISceneManager* smgr = getSceneManager();
    if (isVisible() && smgr)
        smgr->registerNodeForRendering(this, &m_material, nullptr, engine::scene::ESNRP_TRANSPARENT);
}

void CPoolObjects::render(void*)
{
    engine::scene::ISceneManager* smgr = getSceneManager();
    engine::video::IVideoDriver* driver = smgr ? smgr->getVideoDriver() : CEngine::s_driver;
    engine::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;
    const engine::scene::SViewFrustum* frustum = camera->getViewFrustum();
    const vec3 cameraPos = camera->getAbsolutePosition();
    // Two dashes for each tracer the detail allows: eight fill the path back to
    // the shell fired before (some 2400 behind at a cruise's speed).
    const int perShell = 2 * (std::min(3, std::max(0, g_maxVisualBullets)) + 1);
    const engine::core::dimension2d<int> screen = driver->getScreenSize();
    // The distance of the screen plane in pixels: a height of 480 and a field of view of 1 radian
    // give 240 / tan(0.5), about 439. The floor of 0.1 keeps the divisor away from zero.
    const float focal = 0.5f * static_cast<float>(screen.Height > 0 ? screen.Height : 480) /
                        std::tan(0.5f * std::max(0.1f, camera->getFOV()));
    int quads = 0;
    for (int i = 0; i < kBulletCount; ++i) {
        const Bullets* b = m_bullets[i];
        if (!b->m_visible)
            continue;
        const vec3 along = b->m_direction * (kDashLength * 0.5f);
        // The last dash lies perShell - 1 spacings back: with 8 dashes, 7 * 300 = 2100 behind the
        // shell. The box around both ends lets the whole string be culled at once.
        const vec3 tail = b->m_position - b->m_direction * (kDashSpacing * static_cast<float>(perShell - 1));
        engine::core::aabbox3df box(b->m_position + along);
        box.addInternalPoint(tail - along);
        if (frustum && !frustum->intersects(box))
            continue;
        for (int k = 0; k < perShell && quads < kQuadCount; ++k) {
            // Each dash a little off the line by the shell's scatter (what lies
            // across the shot of its scattered points), as a burst spreads.
            vec3 p = b->m_position - b->m_direction * (kDashSpacing * static_cast<float>(k));
            if (k % 4 < 3) {
                const vec3 off = b->m_tracers[k % 4] - b->m_position;
                // Takes out the part of the offset that runs along the shot and keeps half of the
                // rest: (250, 10, 4) on a shot along x becomes (0, 5, 2). This needs a direction
                // of length 1. Dashes 3 and 7 stay on the line.
                p += (off - b->m_direction * off.dotProduct(b->m_direction)) * 0.5f;
            }
            vec3 side = (cameraPos - p).crossProduct(b->m_direction);
            // With the camera exactly on the shell's line the cross product is zero and gives the
            // quad no direction to be wide in, so the dash is left out.
            if (side.getLengthSQ() <= 0.f)
                continue;
            side.normalize();
            // The same few pixels across, near or far: as wide as a line, not a beam.
            const float distance = (p - cameraPos).getLength();
            // Half the width in world units: at distance 1000 and a focal length of 439 it is 0.5
            // * 3.5 * 1000 / 439, about 4, which comes out as 3.5 pixels for the full width.
            const vec3 across = side * (0.5f * kDashPixels * distance / focal);
            vec3* v = &m_positions[quads * 4];
            v[0] = p - across - along;
            v[1] = p + across - along;
            v[2] = p - across + along;
            v[3] = p + across + along;
            ++quads;
        }
    }
    m_drawnQuads = quads;
    if (quads > 0)
        DrawQuads(driver, quads);
}

void CPoolObjects::DrawOffScreen()
{
    engine::scene::ISceneManager* smgr = getSceneManager();
    engine::video::IVideoDriver* driver = smgr ? smgr->getVideoDriver() : CEngine::s_driver;
    // Draws the first quad with whatever corners it holds at the time. It needs no camera and
    // leaves m_drawnQuads alone.
    if (driver && !m_positions.empty())
        DrawQuads(driver, 1);
}

void CPoolObjects::DrawQuads(engine::video::IVideoDriver* driver, int quads)
{
    // The corners are already in world space, so the node's own transform must not be applied to
    // them.
    driver->setTransform(engine::video::ETS_WORLD, engine::core::matrix4());
    driver->setMaterial(m_material);
    engine::video::S3DVertexComponentArrays arrays;
    // Strides are in bytes: 12 for three packed floats, and 8 below for two.
    arrays.Position = {engine::video::ECT_FLOAT, m_positions.data(), 12};
    arrays.Normal.Data = nullptr;
    arrays.TexCoord[0].Type = engine::video::ECT_FLOAT;
    arrays.TexCoord[0].Data = m_texCoords.data();
    arrays.TexCoord[0].Stride = 8;
    driver->drawVertexPrimitiveList(&arrays, m_indices.data(), 0, unsigned(quads * 4), unsigned(quads * 2),
                                    engine::video::EVT_COMPONENT_ARRAYS, engine::scene::EPT_TRIANGLES,
                                    engine::video::EIT_16BIT, nullptr);
}
