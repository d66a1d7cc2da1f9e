#pragma once
// The player's aircraft shadow: one dark textured quad on the terrain, turned
// with the aircraft's heading, shrinking as the aircraft nears the ground,
// pushed away from the sun as it climbs, hidden above 50000. A child of the
// aircraft's node; the player controller passes the ground point and updates
// it each frame.
#include "game/Effects/TransparentFxNode.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

class ShadowFX : public TransparentFxNode
{
public:
    typedef engine::core::vector3d<float> vec3;

    ShadowFX();
    void SetShadow(const vec3& groundPoint) { m_ground = groundPoint; }
    void Update(unsigned long dt);
    void render(void* data) override;
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    unsigned getMaterialCount() const override { return 1; }
    engine::scene::ESCENE_NODE_TYPE getType() const override { return engine::scene::ESNT_BILLBOARD; }

    vec3 m_ground;
    vec3 m_corners[4];
    engine::core::vector2df m_tcoords[4];
    engine::video::SColor m_colors[4];

private:
    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    unsigned short m_indices[4] = {0, 1, 2, 3};
};
