/*
 * Projects the player's aircraft onto the ground as a textured quad. SetShadow stores the ground
 * point, Update turns it and the aircraft's position and heading into four world-space corners,
 * and render draws those corners as they are. Update also sets the visibility that render checks.
 */
#include "game/Effects/ShadowFX.h"

#include "game/Effects/FxCommon.h"
#include "game/Effects/GameFx.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "gameutil/GameMath.h"

#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <cmath>

namespace
{
const int sizev = 4;
engine::video::S3DVertexComponentArrays component;
} // namespace

ShadowFX::ShadowFX()
{
    fx::SetEffectMaterial(m_material, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, fx::Texture("shadow.tga"));
    m_material.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
    m_material.setFlag(engine::video::EMF_ZBUFFER, true);
    m_tcoords[0].set(0.f, 1.f);
    m_tcoords[1].set(1.f, 1.f);
    m_tcoords[2].set(0.f, 0.f);
    m_tcoords[3].set(1.f, 0.f);
    for (engine::video::SColor& c : m_colors)
        c = engine::video::SColor(205, 0, 0, 0);
    // The bounding box is a point at the origin and says nothing about where the quad lies, so
    // culling by it would drop the shadow wrongly.
    setAutomaticCulling(engine::scene::EAC_OFF);
}

void ShadowFX::Update(unsigned long)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    if (!player)
        return;
    const vec3 a = player->m_position;
    const float h = std::fabs(a.Z - m_ground.Z);
    if (h > 50000.f) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // s is half the quad's edge: 50 at height 0 and 450 at 7000, so the full shadow is 900 across.
    const float s = h < 8000.f ? LinealInter(h, 7000.f, 50.f, 450.f) : 450.f;
    vec3 d;
    if (level->m_playerController) {
        GameFx* effects = GameFx::PeekInstance();
        const int sun = effects ? effects->m_sunIndex : 0;
        d = SUN_POS[sun] - a;
        d.normalize();
    }
    // Flattened after normalizing, so a steep direction leaves a shorter vector and a smaller
    // shift, while a level one keeps its full length. Without a player controller d is zero and
    // the shadow stays at the ground point.
    d.Z = 0.f;
    vec3 q = m_ground + d * LinealInter(h, 70000.f, 0.f, 60000.f);
    // Kept, with the upright normal, when no terrain height is found at the shifted point.
    q.Z = 4000.f;
    vec3 n(0.f, 0.f, 1.f);
    float height = 0.f;
    vec3 normal;
    if (fx::TerrainHeight(q, height, &normal)) {
        q.Z = height;
        n = normal;
    }
    const vec3 f = player->m_forward;
    vec3 side = n.crossProduct(f);
    side.normalize();
    m_corners[0] = q - f * s + side * s;
    m_corners[1] = q - f * s - side * s;
    m_corners[2] = q + f * s + side * s;
    m_corners[3] = q + f * s - side * s;
    // Grows from 0 to 2000 over the first 7000 of height, so the quad meets the ground as the
    // aircraft does and otherwise floats above uneven terrain.
    const float lift = h < 7000.f ? LinealInter(h, 7000.f, 0.f, 2000.f) : 2000.f;
    for (vec3& corner : m_corners)
        corner.Z += lift;
}

void ShadowFX::render(void*)
{
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !isVisible())
        return;
    // The corners are already in world coordinates; the parent aircraft's transform must not be
    // applied to them again.
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    component.Position.Data = m_corners;
    component.TexCoord[0].Data = m_tcoords;
    component.Color[0].Data = m_colors;
    driver->setMaterial(m_material);
    driver->drawVertexPrimitiveList(&component, m_indices, 0, sizev, sizev - 2, engine::video::EVT_COMPONENT_ARRAYS,
                                    engine::scene::EPT_TRIANGLE_STRIP, engine::video::EIT_16BIT, nullptr);
}
