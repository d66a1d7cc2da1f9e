#pragma once
// The sun's glint on the sea: one long additive quad on a horizontal plane just
// above sea level, from below the camera toward the sun, faded by the camera's
// height and by how far the sun's screen point lies from the centre. The
// effects manager creates it under the scene root and updates it each frame.
#include "game/Effects/TransparentFxNode.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

class SunReflexFX : public TransparentFxNode
{
public:
    typedef engine::core::vector3d<float> vec3;

    SunReflexFX();
    // Places and fades the quad; sunIndex picks the SUN_POS entry.
    void UpdateSunReflex(unsigned dt, int sunIndex);
    void render(void* data) override;
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    unsigned getMaterialCount() const override { return 0; }
    engine::scene::ESCENE_NODE_TYPE getType() const override;

    int m_maxAlpha = 90;
    vec3 m_corners[4];
    engine::core::vector2df m_tcoords[4];
    engine::video::SColor m_colors[4];
    vec3 m_direction, m_side;
    bool m_firstUpdate = true;

private:
    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
};
