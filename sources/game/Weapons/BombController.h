#pragma once
// One bomb released by the player: it falls from the release point toward the
// predicted impact marker, speeding up and turning onto it, and on arrival
// hits the units that were inside the bomb circle at release (or tells the
// owner it hit nobody). The level owns it like every controller.
#include "game/Controllers/ObjectController.h"

#include "core/array.h"
#include "core/vector3d.h"

class BombController : public ObjectController
{
public:
    typedef engine::core::vector3d<float> vec3;
    enum EPhase
    {
        PHASE_RELEASED = 0,
        PHASE_FALLING = 1,
        PHASE_EXPLODED = 2,
    };

    BombController(ObjectController* owner, const vec3& releasePoint, const vec3& target,
                   const engine::core::array<int>& units, const vec3& offset);

    int GetControllerType() override { return 5; }
    int GetIconIndex() override { return 2; }
    int GetPriority() override { return 0; }
    void Update(unsigned long ms) override;

    vec3 m_releasePoint;
    vec3 m_targetPoint;
    engine::core::array<int> m_units;
    int32_t m_phase = PHASE_RELEASED;
    int32_t m_reserved = 0;

private:
    void Steer(unsigned long ms);
    void Explode();
};
