/*
 * Lays an additive quad over the sea and fades it with the camera's position. UpdateSunReflex
 * rebuilds the corners and the alpha from the current camera and hides the node when too little is
 * left to see; render then draws those world-space corners unchanged. The horizontal direction is
 * worked out on the first update and reused afterwards.
 */
#include "game/Effects/SunReflexFX.h"

#include "game/Effects/FxCommon.h"
#include "game/Game_Design/GameDesign.h"
#include "gameutil/GameMath.h"

#include "core/engineMath.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

namespace
{
unsigned short m_indexesReflex[4] = {0, 1, 2, 3};
} // namespace

SunReflexFX::SunReflexFX()
{
    for (engine::video::SColor& c : m_colors)
        c = engine::video::SColor(90, 255, 255, 255);
    fx::SetEffectMaterial(m_material, engine::video::EMT_TRANSPARENT_ADD_COLOR, fx::Texture("reflexSun.tga"));
    m_material.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
    m_material.setFlag(engine::video::EMF_ZBUFFER, true);
    setVisible(false);
    setAutomaticCulling(engine::scene::EAC_OFF);
}

engine::scene::ESCENE_NODE_TYPE SunReflexFX::getType() const
{
    return engine::scene::ESNT_SKY_BOX;
}

void SunReflexFX::UpdateSunReflex(unsigned, int sunIndex)
{
    const vec3 k = fx::CameraPosition();
    const float m = static_cast<float>(m_maxAlpha);
    const vec3 s = SUN_POS[sunIndex >= 0 && sunIndex < GameDesign::kSunPosCount ? sunIndex : 0];
    // The plane rises with the camera from 2000 to 5000, so at a camera height of 90000 it lies at
    // 3500.
    const float g = LinealInter(k.Z, 180000.f, 2000.f, 5000.f);
    const vec3 p(k.X, k.Y, g);
    // Fades the glint in near the water: g has risen by 200, enough for full alpha, once the
    // camera is at 12000.
    const float a1 = LinealInter(g - 2000.f, 200.f, 0.f, m);
    // Fades it out again between 180000 and 200000.
    const float a2 = k.Z > 180000.f ? LinealInter(k.Z - 180000.f, 20000.f, m, 0.f) : m;
    const float w = LinealInter(k.Z, 180000.f, 35000.f, 50000.f);
    // Both p and the sun point share the height g, so the direction is level. It is negated to
    // point away from the SUN_POS entry, and m_side is perpendicular to it. A different sunIndex
    // later does not turn the quad.
    if (m_firstUpdate) {
        m_direction = vec3(s.X, s.Y, g) - p;
        m_direction.normalize();
        m_direction = -m_direction;
        m_direction.Z = 0.f;
        m_side = k_up_vec.crossProduct(m_direction);
        m_side.normalize();
        m_firstUpdate = false;
    }
    const bool low = engine::core::isZeroExp(s.Z);
    // Entries with Z 0 get a quad from below the camera out to the far value; the others get a
    // band from 60000 to 120000 ahead.
    if (low) {
        const vec3 v = m_direction * fx::CameraFar();
        m_corners[0] = p - m_side * w;
        m_corners[1] = p + m_side * w;
        m_corners[2] = p + v - m_side * w;
        m_corners[3] = p + v + m_side * w;
    } else {
        m_corners[0] = p + m_direction * 60000.f - m_side * w;
        m_corners[1] = p + m_direction * 60000.f + m_side * w;
        m_corners[2] = p + m_direction * 120000.f - m_side * w;
        m_corners[3] = p + m_direction * 120000.f + m_side * w;
    }
    m_tcoords[0].set(0.f, 0.f);
    m_tcoords[1].set(1.f, 0.f);
    m_tcoords[2].set(0.f, 1.f);
    m_tcoords[3].set(1.f, 1.f);
    const float d2 = fx::ScreenCentreDistanceSQ(low ? -s : p + m_direction * 40000.f);
    // Works on squared distances: full strength up to 70 from the screen's centre (4900), gone at
    // about 367 (134500).
    const float a3 = LinealInter(d2 - 4900.f, 129600.f, m, 0.f);
    // The strongest of the three fades wins, as the smallest alpha is taken.
    float a = a1 < a2 ? a1 : a2;
    a = a3 < a ? a3 : a;
    for (engine::video::SColor& c : m_colors)
        c.A = static_cast<unsigned char>(static_cast<int>(a));
    setVisible(a >= 5.f);
}

void SunReflexFX::render(void*)
{
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !isVisible())
        return;
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    engine::video::S3DVertexComponentArrays arrays;
    arrays.Position.Data = m_corners;
    arrays.TexCoord[0].Data = m_tcoords;
    arrays.Color[0].Data = m_colors;
    driver->setMaterial(m_material);
    driver->drawVertexPrimitiveList(&arrays, m_indexesReflex, 0, 4, 2, engine::video::EVT_COMPONENT_ARRAYS,
                                    engine::scene::EPT_TRIANGLE_STRIP, engine::video::EIT_16BIT, nullptr);
}
