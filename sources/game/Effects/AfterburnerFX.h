#pragma once
// The engine flames of the player's aircraft: a row of small additive
// billboards behind each nozzle whose size and brightness follow the speed
// state, and the volumes of the three engine loops, which follow the flame's size
// (the throttle as it spools) in every view outside the cockpit. Owned by its object, which
// fills the dummy list, writes the nozzle points and calls Update each frame.
// The billboards belong to the scene; the effect keeps a reference to each.
// Rectangular nozzles draw one streak of overlapping glows whose white core cools
// along it.
#include "core/array.h"
#include "core/vector3d.h"

namespace engine
{
namespace scene
{
class IBillboardSceneNode;
class ISceneNode;
} // namespace scene
} // namespace engine

class CDynamicObject;

// The last volume given to the normal-thrust loop.
extern float old_sound;
// old_sound back at a fresh process's 0.
void ResetEngineSoundMix();

// The engine loops' volumes for an engine level f (0 idle with the brakes out, 0.5
// cruise, 1 the afterburner) in a view whose engine sounds at scale: the brake loop
// fades into normal thrust below cruise, normal thrust into the afterburner above it,
// idle kIdleLevel and the afterburner kAfterburnerLevel times as loud as cruise; the
// three play at pitch (EnginePitch).
void SetEngineSoundMix(float f, float scale, float pitch);
constexpr float kIdleLevel = 0.5f;
constexpr float kAfterburnerLevel = 1.25f;

// The engine loops' pitch for the aircraft's speed, so that their whine rises and falls
// with it: kSlowPitch at its slowest, kCruisePitch at cruise, their own (1) at the
// afterburner's top speed (the mixer plays nothing faster than its own rate).
float EnginePitch(const CDynamicObject* aircraft);
constexpr float kSlowPitch = 0.82f;
constexpr float kCruisePitch = 0.9f;

class AfterburnerFX
{
public:
    typedef engine::core::vector3d<float> vec3;
    typedef engine::core::array<engine::scene::IBillboardSceneNode*> Flame;

    AfterburnerFX(CDynamicObject* owner, int count, bool rectangular);
    ~AfterburnerFX();

    void MakeAfterburners();
    // dt in seconds.
    void Update(float dt);
    void UpdateRectAfterburner(float dt);

    engine::core::array<engine::scene::ISceneNode*> m_dummies;
    vec3 m_points[2];
    Flame* m_flames[2] = {nullptr, nullptr};
    CDynamicObject* m_owner;
    int m_count;
    float m_size = 5.f;
    float m_intensity = 140.f;
    bool m_rectangular;

private:
    Flame* DoAfterburner();
    void PlaceFlame(Flame* flame, const vec3& p, float step);
};
