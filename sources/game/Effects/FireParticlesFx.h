#pragma once
// One reusable fire-and-smoke effect of two particle systems: a small additive
// fire and a large smoke that follows it (a smoke-only effect has the one
// node). The effects manager keeps pools of them, restarts one with
// SetParticles for debris, burning units, impacts and smoke columns, and
// updates each every frame. The nodes belong to the scene; the effect keeps a
// reference to each. Restarting keeps the affectors of earlier runs.
#include "core/vector3d.h"

namespace engine
{
namespace scene
{
class IParticleSystemSceneNode;
} // namespace scene
} // namespace engine

class FireParticlesFx
{
public:
    typedef engine::core::vector3d<float> vec3;

    explicit FireParticlesFx(bool smokeOnly);
    ~FireParticlesFx();

    // Types: 0 burning debris, 1 secondary fire, 2 fire on a surface, 3 fire
    // hanging off the target point, 4 smoke column; others set no emitters.
    void SetParticles(int type, const vec3& position, const vec3& direction, float speed);
    // dt in milliseconds.
    void Update(float dt);
    // Hidden and moved out of the way.
    void Park();
    vec3 GetPosition() const;

    engine::scene::IParticleSystemSceneNode* m_fire = nullptr;
    engine::scene::IParticleSystemSceneNode* m_smoke = nullptr;
    vec3 m_target;
    vec3 m_direction;
    int m_elapsed = 0;
    bool m_finished = false;
    int m_type = -1;
    vec3 m_start;
    float m_speed = 0.f;
    int m_duration = 0;
    int m_fadeClock = 0;
    bool m_smokeOnly;
};
