/*
 * Simulates and draws one splash at a time. Start resets the age and throws the drops, Update
 * moves them and widens the ring until kLife is reached, and render rebuilds the quads to face the
 * current camera. The age drives everything: IsRunning compares it with kLife, and the fades and
 * the ring's radius follow from their ratio. Both materials share one set of vertex arrays, with
 * the ring in the first four vertices and the drops after it.
 */
#include "game/Effects/SplashFX.h"

#include "game/Effects/FxCommon.h"
#include "gameutil/GameMath.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
typedef SplashFX::vec3 vec3;

// Spray falls at this many units per second per second (times the size).
const float kGravity = 3000.f;

// Clamps before the cast, since converting a float outside the range of unsigned char is
// undefined.
unsigned char Alpha(float a)
{
    return static_cast<unsigned char>(std::max(0.f, std::min(255.f, a)));
}
} // namespace

SplashFX::SplashFX() : engine::scene::ISceneNode(-1)
{
    fx::SetEffectMaterial(m_ringMaterial, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
                          fx::Texture("splashRing.png"));
    fx::SetEffectMaterial(m_sprayMaterial, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
                          fx::Texture("spray.png"));
    for (engine::video::SMaterial* m : {&m_ringMaterial, &m_sprayMaterial}) {
        m->setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
        m->setFlag(engine::video::EMF_ZBUFFER, true);
    }
    // Texture coordinates and indices are the same for every splash, so they are filled once here.
    // Quad 0 is the ring and quad i + 1 is drop i. Each is two triangles sharing an edge: for q =
    // 1 the indices are 4, 5, 6 and 7, 6, 5.
    for (int q = 0; q <= kDrops; ++q) {
        const unsigned short b = static_cast<unsigned short>(4 * q);
        const unsigned short quad[6] = {b,
                                        static_cast<unsigned short>(b + 1),
                                        static_cast<unsigned short>(b + 2),
                                        static_cast<unsigned short>(b + 3),
                                        static_cast<unsigned short>(b + 2),
                                        static_cast<unsigned short>(b + 1)};
        std::copy(quad, quad + 6, m_indices + 6 * q);
        m_tcoords[4 * q + 0].set(0.f, 1.f);
        m_tcoords[4 * q + 1].set(1.f, 1.f);
        m_tcoords[4 * q + 2].set(0.f, 0.f);
        m_tcoords[4 * q + 3].set(1.f, 0.f);
    }
    setAutomaticCulling(engine::scene::EAC_OFF);
    setVisible(false);
}

// May be called while an earlier splash is running; that one is replaced at once. A size of zero
// or less counts as 1.
void SplashFX::Start(const vec3& at, float size)
{
    m_at = at;
    m_size = size > 0.f ? size : 1.f;
    m_age = 0;
    m_ringRadius = 0.f;
    for (int i = 0; i < kDrops; ++i) {
        Drop& d = m_drops[i];
        // Around the column: the first drops fly highest and straightest.
        const float a = 6.2831853f * (static_cast<float>(i) / kDrops + getRand(0.f, 0.07f));
        const float out = i < 4 ? getRand(60.f, 200.f) : getRand(200.f, 650.f);
        // Velocity and gravity both scale with the size, so the height does too. At size 1 the
        // fastest drop climbs about 3200 * 3200 / (2 * 3000) = 1700 and is back after some 2.1
        // seconds, within the 2.6 of kLife.
        const float up = i < 4 ? getRand(2600.f, 3200.f) : getRand(1500.f, 2600.f);
        d.velocity = vec3(std::cos(a) * out, std::sin(a) * out, up) * m_size;
        d.position = m_at + vec3(std::cos(a), std::sin(a), 0.f) * (80.f * m_size);
        d.size = getRand(180.f, 280.f) * m_size;
    }
    setVisible(true);
}

void SplashFX::Update(unsigned dt)
{
    if (!IsRunning()) {
        setVisible(false);
        return;
    }
    // Stops at kLife exactly, so t below never passes 1 and a long frame cannot make the fades
    // negative.
    m_age = std::min(kLife, m_age + static_cast<int>(dt));
    const float s = static_cast<float>(dt) / 1000.f;
    for (Drop& d : m_drops) {
        d.velocity.Z -= kGravity * m_size * s;
        // The air slows the spray that spreads.
        d.velocity.X *= 1.f - std::min(1.f, 0.6f * s);
        d.velocity.Y *= 1.f - std::min(1.f, 0.6f * s);
        d.position += d.velocity * s;
        // A drop that has come down stays at the water's level and goes on drifting and growing
        // until the splash ends.
        if (d.position.Z < m_at.Z)
            d.position.Z = m_at.Z;
        d.size += 260.f * m_size * s;
    }
    const float t = static_cast<float>(m_age) / kLife;
    // Fast at first, then slowing: the ring's wave.
    m_ringRadius = m_size * (300.f + 2300.f * (1.f - (1.f - t) * (1.f - t)));
    setVisible(IsRunning());
}

void SplashFX::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    // Registered once, under the spray's material; render sets both materials itself and draws the
    // ring and the spray in that one call.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_sprayMaterial, nullptr, engine::scene::ESNRP_TRANSPARENT,
                                               nullptr, engine::scene::ESNRP_NODE_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

void SplashFX::render(void*)
{
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    engine::scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera || !IsRunning())
        return;
    const float t = static_cast<float>(m_age) / kLife;
    // The ring, just above the water: higher with its distance, as the 16-bit
    // depth buffer's step grows with the square of it. At a fixed 15 the ring and
    // the shallows beside it shared their depth and drew it in alternate rows, a
    // hatched streak beside the fireball.
    const float r = m_ringRadius;
    const float d = m_at.getDistanceFrom(camera->getAbsolutePosition());
    const float depthStep = d * d / (std::max(1.f, camera->getNearValue()) * 65536.f);
    // With a near value of 10 the fixed 15 holds up to a distance of 1280, where the depth step
    // reaches 2.5; beyond that the lift grows with the square of the distance.
    const vec3 c = m_at + vec3(0.f, 0.f, std::max(15.f, 6.f * depthStep));
    const vec3 ring[4] = {c + vec3(-r, -r, 0.f), c + vec3(r, -r, 0.f), c + vec3(-r, r, 0.f), c + vec3(r, r, 0.f)};
    // Fades in over the first eighth of the life, 325 ms, so the ring does not pop up, and reaches
    // 0 at the end.
    const unsigned char ringAlpha = Alpha(230.f * (1.f - t) * std::min(1.f, t * 8.f));
    for (int k = 0; k < 4; ++k) {
        m_positions[k] = ring[k];
        m_colors[k] = engine::video::SColor(ringAlpha, 255, 255, 255);
    }
    // The spray: quads facing the camera, thinning from the middle of its life.
    const engine::core::matrix4& view = camera->getViewMatrix();
    // The rotation part of the view matrix holds the camera's right and up axes in world space,
    // which is what turns each quad toward the viewer.
    const vec3 right(view[0], view[4], view[8]), up(view[1], view[5], view[9]);
    const unsigned char sprayAlpha = Alpha(235.f * std::min(1.f, (1.f - t) * 2.f));
    for (int i = 0; i < kDrops; ++i) {
        const Drop& d = m_drops[i];
        // Standing on the drop's point: a puff centred there was cut in half by
        // the water along a straight line.
        const vec3 centre = d.position + vec3(0.f, 0.f, d.size);
        vec3* q = m_positions + 4 * (i + 1);
        q[0] = centre - right * d.size - up * d.size;
        q[1] = centre + right * d.size - up * d.size;
        q[2] = centre - right * d.size + up * d.size;
        q[3] = centre + right * d.size + up * d.size;
        for (int k = 0; k < 4; ++k)
            m_colors[4 * (i + 1) + k] = engine::video::SColor(sprayAlpha, 255, 255, 255);
    }
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    engine::video::S3DVertexComponentArrays arrays;
    arrays.Position.Data = m_positions;
    arrays.TexCoord[0].Data = m_tcoords;
    arrays.Color[0].Data = m_colors;
    driver->setMaterial(m_ringMaterial);
    driver->drawVertexPrimitiveList(&arrays, m_indices, 0, 4, 2, engine::video::EVT_COMPONENT_ARRAYS,
                                    engine::scene::EPT_TRIANGLES, engine::video::EIT_16BIT, nullptr);
    driver->setMaterial(m_sprayMaterial);
    // Skips the ring's six indices and its four vertices: 28 triangles for the 14 drops, using
    // vertices 4 to 59.
    driver->drawVertexPrimitiveList(&arrays, m_indices + 6, 4, 4 * (kDrops + 1), 2 * kDrops,
                                    engine::video::EVT_COMPONENT_ARRAYS, engine::scene::EPT_TRIANGLES,
                                    engine::video::EIT_16BIT, nullptr);
}
