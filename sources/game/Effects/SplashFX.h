#pragma once
// The splash of something falling into the sea: a column of spray thrown up
// from the point (puffs facing the camera, rising, slowing under gravity,
// spreading and fading) and a white ring of foam on the water that widens and
// fades. One per effects manager, restarted by each splash; it draws nothing
// once its life has run out.
#include "scene/ISceneNode.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

class SplashFX : public engine::scene::ISceneNode
{
public:
    typedef engine::core::vector3d<float> vec3;
    static constexpr int kDrops = 14;
    // Milliseconds from the start to the end of the ring and of the spray.
    static constexpr int kLife = 2600;

    SplashFX();
    // at: the point on the water; size 1 is a column some 1500 high.
    void Start(const vec3& at, float size);
    // dt in milliseconds.
    void Update(unsigned dt);
    bool IsRunning() const { return m_age < kLife; }

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    engine::video::SMaterial* getMaterial(unsigned i) override { return i == 0 ? &m_ringMaterial : &m_sprayMaterial; }
    unsigned getMaterialCount() const override { return 2; }

    struct Drop
    {
        vec3 position, velocity;
        float size = 0.f;
    };
    vec3 m_at;
    float m_size = 1.f;
    int m_age = kLife;
    Drop m_drops[kDrops];
    // What the last render drew: the ring's quad, then a quad a drop.
    vec3 m_positions[4 * (kDrops + 1)];
    engine::video::SColor m_colors[4 * (kDrops + 1)];
    float m_ringRadius = 0.f;

private:
    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    engine::video::SMaterial m_ringMaterial, m_sprayMaterial;
    engine::core::vector2df m_tcoords[4 * (kDrops + 1)];
    unsigned short m_indices[6 * (kDrops + 1)];
};
